#ifndef PLATFORM_SCREENCOMPOSITOR_H
#define PLATFORM_SCREENCOMPOSITOR_H

namespace platform {

class Screen;

// Lays the screen's views over the game's picture: uploads what the screen painted anew into a
// texture of its own and blends the part that shows over the picture's texture. Its GL objects
// belong to the context current when it first composites, which must be current whenever it is
// used and destroyed. Owned by the drawable that presents.
class ScreenCompositor
{
public:
	ScreenCompositor() = default;
	~ScreenCompositor();
	ScreenCompositor(const ScreenCompositor&) = delete;
	ScreenCompositor& operator=(const ScreenCompositor&) = delete;

	// Blends the views over the picture in the texture (the screen's size, GL origin bottom left).
	// Returns false, drawing nothing, when the views cannot be painted.
	bool composite(Screen& screen, unsigned pictureTexture);

private:
	void upload(const Screen& screen, int x, int y, int width, int height);

	unsigned m_texture = 0;
	unsigned m_framebuffer = 0;
};

} // platform

#endif
