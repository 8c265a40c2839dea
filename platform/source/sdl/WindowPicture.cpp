/*
 * Fits the rotated screen into a window, then maps that rectangle to GL vertex positions and
 * texture coordinates for the compositor.
 */
#include "WindowPicture.h"
#include <platform/Application.h>
#include <algorithm>

namespace platform {

SDL_Rect WindowPicture::rect(int windowWidth, int windowHeight, const DisplayRotation& rotation)
{
	// The tighter of the two ratios lets the whole rotated screen fit. For example, a 768 x 1024
	// screen in a 1024 x 768 window scales by 0.75 to 576 x 768 and is centred at x 224.
	const double scale = std::min(static_cast<double>(windowWidth) / rotation.screenWidth(),
		static_cast<double>(windowHeight) / rotation.screenHeight());
	SDL_Rect rect;
	rect.w = static_cast<int>(rotation.screenWidth() * scale + 0.5);
	rect.h = static_cast<int>(rotation.screenHeight() * scale + 0.5);
	rect.x = (windowWidth - rect.w) / 2;
	rect.y = (windowHeight - rect.h) / 2;
	return rect;
}

ScreenCompositor::Placement WindowPicture::placement(const SDL_Rect& rect, int drawableWidth, int drawableHeight,
	const DisplayRotation& rotation)
{
	// The picture's corners in window pixels and the view points under them, as texture
	// coordinates (GL rows run bottom to top).
	const float corners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
	ScreenCompositor::Placement placement{{}, {}, true};
	for (int i = 0; i < 4; ++i)
	{
		const float wx = rect.x + corners[i][0] * rect.w;
		const float wy = rect.y + corners[i][1] * rect.h;
		// Window pixels become normalised device coordinates from -1 to 1, with y flipped because
		// window rows run down and GL's run up.
		placement.positions[i * 2] = 2 * wx / drawableWidth - 1;
		placement.positions[i * 2 + 1] = 1 - 2 * wy / drawableHeight;
		float vx = 0, vy = 0;
		// Each picture corner goes through the rotation to the view point shown there, so the
		// texture turns as the display does.
		rotation.toView(corners[i][0] * rotation.screenWidth(), corners[i][1] * rotation.screenHeight(), vx, vy);
		placement.texcoords[i * 2] = vx / Application::SCREEN_WIDTH;
		placement.texcoords[i * 2 + 1] = 1 - vy / Application::SCREEN_HEIGHT;
	}
	return placement;
}

} // platform
