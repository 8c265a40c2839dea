#ifndef PLATFORM_SCREENCOMPOSITOR_H
#define PLATFORM_SCREENCOMPOSITOR_H

#include <platform/views/Rect.h>
#include <cstdint>
#include <vector>

namespace platform {

class Screen;

// Lays the screen's views over the game's picture: uploads what the screen painted anew into a
// texture of its own and blends the part that shows over the picture's texture. Where all that
// shows is opaque, a copy of it in the picture's format, kept until the views change, is instead
// written straight into the picture when the GL has finished drawing it, and otherwise drawn over
// it unblended, queued behind the picture's drawing: a write into a texture with drawing pending
// waits for that drawing, and drawing the copy costs a renderer that draws on the calling thread
// far more than writing it. Its GL objects belong to the context current when it first
// composites, which must be current whenever it is used and destroyed. Owned by the drawable that
// presents.
class ScreenCompositor
{
public:
	ScreenCompositor() = default;
	~ScreenCompositor();
	ScreenCompositor(const ScreenCompositor&) = delete;
	ScreenCompositor& operator=(const ScreenCompositor&) = delete;

	// Lays the views over the picture in the texture (the screen's size, GL origin bottom left, 8-bit
	// RGBA or RGB 5-6-5); pictureIdle: the GL has no drawing into it pending. Returns false, drawing
	// nothing, when the views cannot be painted.
	bool composite(Screen& screen, unsigned pictureTexture, bool pictureRgba8, bool pictureIdle);

private:
	static unsigned makeTexture();
	void upload(const Screen& screen, int x, int y, int width, int height);
	void blend(const Rect& shown, int width, int height, unsigned pictureTexture);
	void write(const Rect& shown, int height, unsigned pictureTexture, bool pictureRgba8);
	void drawOpaque(const Rect& shown, int width, int height, unsigned pictureTexture, bool pictureRgba8);
	// The part shown of the texture (texcoords: four corners as the strip takes them) over the
	// picture, blended as premultiplied or replacing it.
	void drawQuad(unsigned texture, const float texcoords[8], bool blended, const Rect& shown, int width, int height,
		unsigned pictureTexture);
	// The shown part of the views in the picture's format, rows bottom to top, when it is opaque
	// throughout; empty otherwise.
	void convertOpaque(const Screen& screen, const Rect& shown, bool pictureRgba8);

	unsigned m_texture = 0;
	unsigned m_framebuffer = 0;
	// The opaque copy as a texture, uploaded when first drawn after a change, the two in turn.
	unsigned m_opaqueTextures[2] = {0, 0};
	int m_opaqueIndex = 0;
	bool m_opaqueUploaded = false;
	std::vector<uint8_t> m_opaque;
	Rect m_opaqueArea;
	bool m_opaqueRgba8 = false;
};

} // platform

#endif
