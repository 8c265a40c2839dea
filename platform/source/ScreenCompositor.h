#ifndef PLATFORM_SCREENCOMPOSITOR_H
#define PLATFORM_SCREENCOMPOSITOR_H

#include <platform/views/Rect.h>
#include <cstdint>
#include <vector>

namespace platform {

class Screen;

// Lays the screen's views over the game's picture. Where all that shows is opaque, a copy of it in the
// picture's format, kept until the views change, goes into the picture: written into it when the GL
// finishes its drawing as it is flushed (a renderer drawing on the calling thread), since a write
// into a texture with drawing pending waits for that drawing; otherwise drawn by the game's own
// context as the last drawing of its frame, the context's state kept, so that the software
// rasterizer drops the game's drawing under the copy's whole tiles. Views that are not opaque
// throughout are blended from a texture of what the screen painted. Writing and blending are done
// by a context of the drawable's own, sharing the game's objects; its framebuffer for blending
// belongs to that context, which must be current when the compositor is destroyed if it was ever
// used, else the game's. Owned by the drawable that presents.
class ScreenCompositor
{
public:
	ScreenCompositor() = default;
	~ScreenCompositor();
	ScreenCompositor(const ScreenCompositor&) = delete;
	ScreenCompositor& operator=(const ScreenCompositor&) = delete;

	// Each frame, in this order. With the game's context current and its picture's framebuffer bound
	// (the screen's size, GL origin bottom left, 8-bit RGBA or RGB 5-6-5), before the frame is
	// flushed: paints the views and, unless a write is free, draws them into the picture when all that
	// shows is opaque. True when nothing more is to be done for the frame.
	bool layOpaque(Screen& screen, bool pictureRgba8);
	// Still in the game's context, once the frame is flushed: notes whether flushing finished it,
	// while views show.
	void pictureFlushed(const Screen& screen);
	// With the drawable's own context current, when layOpaque left the views to do: writes or blends
	// them into the picture in the texture.
	void composite(Screen& screen, unsigned pictureTexture, bool pictureRgba8);

private:
	static unsigned makeTexture();
	// False, drawing nothing, when the views cannot be painted.
	bool paint(Screen& screen, bool pictureRgba8);
	void write(const Screen& screen, unsigned pictureTexture, bool pictureRgba8);
	void blend(const Screen& screen, unsigned pictureTexture);
	void upload(const Screen& screen, int x, int y, int width, int height);
	// The part shown of the texture (texcoords: four corners as the strip takes them) into the bound
	// framebuffer, by the arrays, texturing and blending set.
	static void drawQuad(unsigned texture, const float texcoords[8], const Rect& shown, int width, int height);
	// The shown part of the views in the picture's format, rows bottom to top, when it is opaque
	// throughout; empty otherwise.
	void convertOpaque(const Screen& screen, const Rect& shown, bool pictureRgba8);

	unsigned m_texture = 0;
	unsigned m_framebuffer = 0;
	// The opaque copy as a texture, uploaded when first drawn after a change, the two in turn: the
	// frame before may still be drawing from the other.
	unsigned m_opaqueTextures[2] = {0, 0};
	int m_opaqueIndex = 0;
	bool m_opaqueUploaded = false;
	std::vector<uint8_t> m_opaque;
	Rect m_opaqueArea;
	bool m_opaqueRgba8 = false;
	// Whether the last frame was finished by its flush, so that a write into the picture waits for
	// nothing.
	bool m_writeIsFree = false;
};

} // platform

#endif
