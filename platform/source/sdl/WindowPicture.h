#ifndef PLATFORM_WINDOWPICTURE_H
#define PLATFORM_WINDOWPICTURE_H

#include "../ScreenCompositor.h"
#include <platform/DisplayRotation.h>
#include <SDL.h>

namespace platform {

// Where the game's picture shows in a window: turned as the display is, as large as the window
// lets it be with its proportions kept, centred, scaled smoothly. Stateless.
class WindowPicture
{
public:
	// The picture's rectangle in a window of the size, in pixels.
	static SDL_Rect rect(int windowWidth, int windowHeight, const DisplayRotation& rotation);
	// The picture drawn at the rectangle of a drawable of the size, in pixels.
	static ScreenCompositor::Placement placement(const SDL_Rect& rect, int drawableWidth, int drawableHeight,
		const DisplayRotation& rotation);
};

} // platform

#endif
