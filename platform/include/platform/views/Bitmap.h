#ifndef PLATFORM_VIEWS_BITMAP_H
#define PLATFORM_VIEWS_BITMAP_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// A decoded picture for views: ARGB32 pixels, premultiplied, rows of width * 4 bytes, top row first.
// Immutable once made; shared by the views that show it.
class Bitmap
{
public:
	// Pictures larger than this on a side are not decoded, in pixels.
	static constexpr int MAX_SIDE = 4096;

	Bitmap(int width, int height, std::vector<uint8_t> pixels);

	// The picture of an image file's bytes (PNG, BMP or TGA); null, with the reason in failure, when
	// they are no such picture or one too large.
	static std::shared_ptr<const Bitmap> decode(const std::string& bytes, std::string* failure = nullptr);

	int width() const { return m_width; }
	int height() const { return m_height; }
	int stride() const { return m_width * 4; }
	const uint8_t* pixels() const { return m_pixels.data(); }

private:
	int m_width;
	int m_height;
	std::vector<uint8_t> m_pixels;
};

} // platform

#endif
