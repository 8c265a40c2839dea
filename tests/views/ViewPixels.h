#ifndef TESTS_VIEWS_VIEWPIXELS_H
#define TESTS_VIEWS_VIEWPIXELS_H

#include "support/PngEncoder.h"
#include <platform/views/Screen.h>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>

// A pixel of a screen's painted picture, alpha premultiplied as painted; a plain value.
struct Pixel
{
	int r = 0, g = 0, b = 0, a = 0;
	bool operator==(const Pixel& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

inline std::ostream& operator<<(std::ostream& out, const Pixel& p)
{
	return out << "(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

// The pixel at a point of the screen's picture as last painted.
inline Pixel pixelAt(const platform::Screen& screen, int x, int y)
{
	const uint8_t* p = screen.pixels() + static_cast<size_t>(y) * screen.stride() + x * 4;
	return Pixel{p[2], p[1], p[0], p[3]};
}

// Whether two pixels differ by at most the tolerance in every channel.
inline bool near(const Pixel& a, const Pixel& b, int tolerance = 2)
{
	auto close = [tolerance](int x, int y) { return x - y <= tolerance && y - x <= tolerance; };
	return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b) && close(a.a, b.a);
}

// Writes the picture as last painted to NAME.png in the directory that VIEWS_PICTURES names, for a
// person to look at; nothing without it.
inline void savePicture(const platform::Screen& screen, const std::string& name)
{
	const char* directory = std::getenv("VIEWS_PICTURES");
	if (!directory)
		return;
	testsupport::PngImage png;
	png.width = screen.width();
	png.height = screen.height();
	for (int y = 0; y < png.height; ++y)
		for (int x = 0; x < png.width; ++x)
		{
			// Shown over black, as the premultiplied picture already is.
			const Pixel p = pixelAt(screen, x, y);
			for (int channel : {p.r, p.g, p.b, 255})
				png.pixels.push_back(static_cast<uint8_t>(channel));
		}
	testsupport::writePng(std::string(directory) + "/" + name + ".png", png);
}

#endif
