#ifndef PLATFORM_SCREENCOMPOSITOR_H
#define PLATFORM_SCREENCOMPOSITOR_H

#include <platform/views/Rect.h>

namespace platform {

class Screen;

// Lays the screen's views over the game's picture where the picture goes out: into the window with
// it, or into a copy read back from a headless drawable. The game's picture itself never holds them,
// so the game's frame pays nothing for views that do not change, as a device's system compositor
// costs the game nothing. Keeps the part of the views' picture that shows in a texture of its own
// in the game's share group, which some context of that group must have current when the
// compositor is destroyed: a scaled picture's pixels along that part's edges then sample its own
// edge texels, never the transparent ones beside it. Owned by the drawable that presents.
class ScreenCompositor
{
public:
	// Where a picture is drawn: the clip-space positions of its four corners and the texture
	// coordinates under them, in the order of a triangle strip (GL origin bottom left), and whether
	// it is scaled smoothly.
	struct Placement
	{
		float positions[8];
		float texcoords[8];
		bool smooth;
	};

	ScreenCompositor() = default;
	~ScreenCompositor();
	ScreenCompositor(const ScreenCompositor&) = delete;
	ScreenCompositor& operator=(const ScreenCompositor&) = delete;

	// Each presented frame, with any context of the game's share group current: paints what changed
	// of the views and uploads it. The current context's texture binding and unpacking stay as they
	// were.
	void update(Screen& screen);
	// Whether there is anything to lay: views show and could be painted.
	bool showing(const Screen& screen) const;
	// Into the bound framebuffer, with the presenting context current: the picture in its texture
	// unblended, then the views laid over it by the same placement: as they are where all that shows
	// of them is opaque, else blended. Either texture is sampled no further than its edge texels.
	void present(const Screen& screen, unsigned pictureTexture, const Placement& placement) const;

private:
	static void drawQuad(unsigned texture, const float positions[8], const float texcoords[8], bool smooth);
	void lay(const Screen& screen, const Placement& placement) const;

	unsigned m_texture = 0;
	bool m_painted = false;
	// Whether the part of the views that shows is opaque throughout, as last painted.
	bool m_opaque = false;
	// The part of the screen that shows, as last painted: what the texture holds.
	Rect m_shownArea;
};

} // platform

#endif
