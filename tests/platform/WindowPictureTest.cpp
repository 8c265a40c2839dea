#include "ScreenCompositor.h"
#include "VirtualXServer.h"
#include "sdl/SdlLibrary.h"
#include "sdl/WindowPicture.h"
#include <platform/Application.h>
#include <platform/DisplayRotation.h>
#include <platform/views/Screen.h>
#include <platform/views/View.h>
#include <GLES/gl.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

using namespace platform;

namespace
{

const int VIEW_WIDTH = Application::SCREEN_WIDTH;
const int VIEW_HEIGHT = Application::SCREEN_HEIGHT;

struct Colour
{
	int r = 0, g = 0, b = 0;
};

// The game's picture: a colour to each quarter of the portrait view ([lower half][right half]),
// each high in a channel where the others are low, so that a pixel that takes in a quarter beyond
// its own, or a darkened one, lies outside what its neighbourhood can give.
const Colour QUARTERS[2][2] = {{{240, 170, 40}, {40, 240, 170}}, {{170, 40, 240}, {230, 220, 60}}};
// The view, well inside the upper left quarter, light with a dark header, as the news page is,
// and a square inside it whose colour changes, so that a part of the views is uploaded on its own.
// Whole points, at no whole window pixel when scaled.
const Rect VIEW_FRAME{101, 157, 203, 251};
const Rect HEADER_FRAME{0, 0, 203, 37};
const Rect SQUARE_FRAME{61, 83, 57, 71};
const Colour VIEW_COLOUR{200, 235, 245};
const Colour HEADER_COLOUR{30, 60, 150};
const Colour SQUARE_COLOURS[] = {{20, 90, 130}, {250, 120, 200}};

Color viewColor(const Colour& c)
{
	return Color{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1};
}

// The picture's texture, rows bottom to top as GL has them, quarters as the view points lie.
GLuint pictureTexture()
{
	std::vector<uint8_t> texels(static_cast<size_t>(VIEW_WIDTH) * VIEW_HEIGHT * 4);
	for (int row = 0; row < VIEW_HEIGHT; ++row)
		for (int column = 0; column < VIEW_WIDTH; ++column)
		{
			const int y = VIEW_HEIGHT - 1 - row;
			const Colour& c = QUARTERS[y >= VIEW_HEIGHT / 2][column >= VIEW_WIDTH / 2];
			uint8_t* texel = &texels[(static_cast<size_t>(row) * VIEW_WIDTH + column) * 4];
			texel[0] = static_cast<uint8_t>(c.r);
			texel[1] = static_cast<uint8_t>(c.g);
			texel[2] = static_cast<uint8_t>(c.b);
			texel[3] = 255;
		}
	GLuint texture = 0;
	glGenTextures(1, &texture);
	glBindTexture(GL_TEXTURE_2D, texture);
	glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, VIEW_WIDTH, VIEW_HEIGHT, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
	glBindTexture(GL_TEXTURE_2D, 0);
	return texture;
}

// What each point of the view shows, rows top to bottom: the picture's quarters, and the views as
// painted over them where they show.
std::vector<Colour> shownPicture(const Screen& screen)
{
	std::vector<Colour> shown(static_cast<size_t>(VIEW_WIDTH) * VIEW_HEIGHT);
	for (int y = 0; y < VIEW_HEIGHT; ++y)
		for (const bool right : {false, true})
			std::fill_n(&shown[static_cast<size_t>(y) * VIEW_WIDTH + (right ? VIEW_WIDTH / 2 : 0)], VIEW_WIDTH / 2,
				QUARTERS[y >= VIEW_HEIGHT / 2][right]);
	const Rect views = screen.contentBounds();
	for (int y = static_cast<int>(views.y); y < static_cast<int>(views.maxY()); ++y)
		for (int x = static_cast<int>(views.x); x < static_cast<int>(views.maxX()); ++x)
		{
			Colour& c = shown[static_cast<size_t>(y) * VIEW_WIDTH + x];
			// The views' pixels lie blue, green, red, alpha in memory, premultiplied.
			const uint8_t* p = screen.pixels() + static_cast<size_t>(y) * screen.stride() + x * 4;
			const auto over = [&p](int view, int under) { return view + (under * (255 - p[3]) + 127) / 255; };
			c = Colour{over(p[2], c.r), over(p[1], c.g), over(p[0], c.b)};
		}
	return shown;
}

// The window's picture as read back (rows bottom to top): the pixels that are not what the
// smoothly scaled picture and views give there, each no more than a blend of what shows within a
// texel of the view point under its centre (give or take one step a channel, for the GL's
// rounding), and black beside the picture. Says where the first few are.
int strayPixels(const std::vector<uint8_t>& window, int width, int height, const SDL_Rect& rect, const DisplayRotation& rotation,
	const std::vector<Colour>& shown, const char* what)
{
	// Texels a sample takes in lie within a texel of it, in the views' picture as in the game's.
	const float reach = 1;
	// The view point under a pixel's centre, toView being affine: its origin and what the pixel's
	// column and its row add, each worked out once.
	float originX = 0, originY = 0;
	rotation.toView(0, 0, originX, originY);
	const auto along = [&](int pixel, int from, int length, int screenLength, bool column) {
		const float screen = (pixel + 0.5f - from) * screenLength / length;
		float x = 0, y = 0;
		rotation.toView(column ? screen : 0, column ? 0 : screen, x, y);
		return std::make_pair(x - originX, y - originY);
	};
	// A view coordinate's whole point, kept in the picture: its edge texels stand for what lies beyond.
	const auto point = [](float coordinate, int length) {
		const int whole = static_cast<int>(coordinate + 2) - 2;
		return whole < 0 ? 0 : whole >= length ? length - 1 : whole;
	};
	std::vector<std::pair<float, float>> columns;
	for (int x = 0; x < width; ++x)
		columns.push_back(along(x, rect.x, rect.w, rotation.screenWidth(), true));
	int strays = 0;
	for (int y = 0; y < height; ++y)
	{
		const auto row = along(y, rect.y, rect.h, rotation.screenHeight(), false);
		for (int x = 0; x < width; ++x)
		{
			const uint8_t* p = &window[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
			Colour low{255, 255, 255}, high{0, 0, 0};
			if (x < rect.x || y < rect.y || x >= rect.x + rect.w || y >= rect.y + rect.h)
				low = high = Colour{};
			else
			{
				const auto& column = columns[static_cast<size_t>(x)];
				const float vx = originX + row.first + column.first, vy = originY + row.second + column.second;
				// Every part of the picture and views within reach is a rectangle far wider than the
				// reach: those that come within it hold one of these corners.
				const int left = point(vx - reach, VIEW_WIDTH), right = point(vx + reach, VIEW_WIDTH);
				const int top = point(vy - reach, VIEW_HEIGHT), bottom = point(vy + reach, VIEW_HEIGHT);
				for (const int corner : {top * VIEW_WIDTH + left, top * VIEW_WIDTH + right, bottom * VIEW_WIDTH + left,
						 bottom * VIEW_WIDTH + right})
				{
					const Colour& c = shown[static_cast<size_t>(corner)];
					low = Colour{c.r < low.r ? c.r : low.r, c.g < low.g ? c.g : low.g, c.b < low.b ? c.b : low.b};
					high = Colour{c.r > high.r ? c.r : high.r, c.g > high.g ? c.g : high.g, c.b > high.b ? c.b : high.b};
				}
			}
			const auto within = [](int value, int from, int to) { return value >= from - 1 && value <= to + 1; };
			if (within(p[0], low.r, high.r) && within(p[1], low.g, high.g) && within(p[2], low.b, high.b))
				continue;
			if (++strays <= 3)
				std::fprintf(stderr, "%s: (%d, %d) is (%d, %d, %d), not between (%d, %d, %d) and (%d, %d, %d)\n", what, x, y, p[0],
					p[1], p[2], low.r, low.g, low.b, high.r, high.g, high.b);
		}
	}
	if (strays > 3)
		std::fprintf(stderr, "%s: %d stray pixels\n", what, strays);
	return strays;
}

// Shows the picture with the views over it in a window of each size, as the window does, turned
// each way the simulated tablet turns, and reads the window back: the number of stray pixels.
int strayPixelsInWindows()
{
	const struct
	{
		int width, height;
	} sizes[] = {{1024, 768}, {800, 600}, {640, 480}, {1000, 750}, {1280, 960}, {1920, 1080}, {1111, 555}, {701, 999}};
	const SdlLibrary& sdl = platform::sdl();
	if (sdl.SDL_Init(SDL_INIT_VIDEO) != 0)
	{
		std::fprintf(stderr, "no video: %s\n", sdl.SDL_GetError());
		return 1;
	}
	sdl.SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
	sdl.SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
	sdl.SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
	sdl.SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
	int strays = 0;
	for (const auto& size : sizes)
	{
		SDL_Window* window = sdl.SDL_CreateWindow("picture", 0, 0, size.width, size.height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
		SDL_GLContext context = window ? sdl.SDL_GL_CreateContext(window) : nullptr;
		if (!context || sdl.SDL_GL_MakeCurrent(window, context) != 0)
		{
			std::fprintf(stderr, "no window of %d x %d: %s\n", size.width, size.height, sdl.SDL_GetError());
			return strays + 1;
		}
		int width = 0, height = 0;
		sdl.SDL_GL_GetDrawableSize(window, &width, &height);
		const GLuint picture = pictureTexture();
		// Landscape right and left, which Ctrl+F turns between.
		for (const int statusBar : {3, 4})
			for (const bool opaque : {true, false})
			{
				const DisplayRotation rotation = DisplayRotation::fromStatusBar(statusBar, VIEW_WIDTH, VIEW_HEIGHT);
				const SDL_Rect rect = WindowPicture::rect(width, height, rotation);
				Screen screen(VIEW_WIDTH, VIEW_HEIGHT);
				auto view = std::make_shared<View>(VIEW_FRAME);
				view->setBackgroundColor(viewColor(VIEW_COLOUR));
				view->setAlpha(opaque ? 1.0f : 0.6f);
				auto header = std::make_shared<View>(HEADER_FRAME);
				header->setBackgroundColor(viewColor(HEADER_COLOUR));
				view->addSubview(header);
				auto square = std::make_shared<View>(SQUARE_FRAME);
				view->addSubview(square);
				screen.mainWindow().addSubview(view);
				auto compositor = std::make_unique<ScreenCompositor>();
				for (const Colour& squareColour : SQUARE_COLOURS)
				{
					square->setBackgroundColor(viewColor(squareColour));
					compositor->update(screen);
					glViewport(0, 0, width, height);
					glClearColor(0, 0, 0, 1);
					glClear(GL_COLOR_BUFFER_BIT);
					compositor->present(screen, picture, WindowPicture::placement(rect, width, height, rotation));
					std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
					glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
					char what[128];
					std::snprintf(what, sizeof what, "%d x %d, turns %d, %s view, square (%d, %d, %d)", size.width, size.height,
						rotation.quarterTurns(), opaque ? "opaque" : "translucent", squareColour.r, squareColour.g, squareColour.b);
					strays += strayPixels(pixels, width, height, rect, rotation, shownPicture(screen), what);
				}
				compositor.reset();
			}
		glDeleteTextures(1, &picture);
		sdl.SDL_GL_MakeCurrent(window, nullptr);
		sdl.SDL_GL_DeleteContext(context);
		sdl.SDL_DestroyWindow(window);
	}
	sdl.SDL_Quit();
	return strays;
}

} // namespace

// In a window of any size, the game's picture scaled smoothly and turned either way, with views
// over it, opaque or not: along the views' edges every pixel lies between the views and the
// picture as a blend would give, never darker than both, and along the picture's own edges every
// pixel is the picture's edge, never the far side of the picture. Read back from the window's own
// framebuffer, on an X server of the test's own, in a process of its own, which takes the server
// as its display.
TEST(WindowPictureDeathTest, ScaledViewsAndPictureShowNoLineAlongTheirEdges)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(exitAfterCheckOnOwnXServer("1920x1080x24", [](const std::string&) { return strayPixelsInWindows() == 0; }),
		::testing::ExitedWithCode(0), "");
}
