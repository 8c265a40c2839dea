#include "PlayedGame.h"
#include "support/HeadlessGL.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

const int SCREEN_WIDTH = 1024;
const int SCREEN_HEIGHT = 768;
const int LEVELS = 6;
// The zoom range of a level's view, which the wheel and a pinch reach.
const float LEAST_SCALE = 0.5f;
const float LARGEST_SCALE = 1.6f;
// Colour steps (of 255, in any channel) by which each pixel of a seam stands apart from both its
// neighbours in the row, which agree with each other within as much.
const int SEAM_CONTRAST = 6;
// The longest line one pixel wide that the scenery draws of its own, rows: the notch between two
// blades of grass shows the layer behind in up to 5.
const int LONGEST_OWN_LINE = 7;

/** A picture read back from the screen: RGBA bytes, rows from the bottom as GL reads them. */
struct Picture
{
	std::vector<unsigned char> rgba;

	/** The pixel at (x, y) counted from the top-left corner, as the touch screen counts. */
	const unsigned char* at(int x, int y) const				{ return &rgba[(static_cast<size_t>(SCREEN_HEIGHT - 1 - y) * SCREEN_WIDTH + x) * 4]; }
};

/** The largest difference of two pixels' colour channels. */
int difference(const unsigned char* a, const unsigned char* b)
{
	const int red = std::abs(a[0] - b[0]);
	const int green = std::abs(a[1] - b[1]);
	const int blue = std::abs(a[2] - b[2]);
	return std::max(red, std::max(green, blue));
}

/** A vertical line one pixel wide: its column, its lowest row and its length in rows. */
struct Line
{
	int x = 0;
	int bottom = 0;
	int rows = 0;
};

/** The longest line of pixels that each stand apart from both neighbours in their row. */
Line longestLine(const Picture& picture)
{
	Line longest;
	std::vector<int> run(SCREEN_WIDTH, 0);
	// How far each pixel of the row stands apart from the next one.
	std::vector<int> step(SCREEN_WIDTH - 1);
	for (int y = 0; y < SCREEN_HEIGHT; ++y)
	{
		for (int x = 0; x + 1 < SCREEN_WIDTH; ++x)
			step[x] = difference(picture.at(x, y), picture.at(x + 1, y));
		for (int x = 1; x + 1 < SCREEN_WIDTH; ++x)
		{
			const bool apart = step[x - 1] > SEAM_CONTRAST && step[x] > SEAM_CONTRAST
				&& difference(picture.at(x - 1, y), picture.at(x + 1, y)) <= SEAM_CONTRAST;
			run[x] = apart ? run[x] + 1 : 0;
			if (run[x] > longest.rows)
				longest = Line{x, y, run[x]};
		}
	}
	return longest;
}

/**
 * The played game drawing into a real OpenGL ES framebuffer of the screen's size, and what it
 * shows read back: its scenery alone under the game's camera.
 */
class LevelPixels : public PlayedGame
{
protected:
	std::unique_ptr<HeadlessGL> gl;

	gr::Context* createDevice() override
	{
		gl = std::make_unique<HeadlessGL>(SCREEN_WIDTH, SCREEN_HEIGHT);
		return gr::EGL_createContext(SCREEN_WIDTH, SCREEN_HEIGHT, gr::Context::ORIENTATION_0, nullptr);
	}

	void TearDown() override
	{
		PlayedGame::TearDown();
		gl.reset();
	}

	GameLua& world()										{ return *game->gameLua(); }

	/** What the screen shows now, read into picture (whose memory is used again). */
	const Picture& shown(Picture& picture)
	{
		gl->readFrame(picture.rgba);
		return picture;
	}

	/**
	 * The scenery alone under the game's camera, read into picture: the sky and the layers behind
	 * the level, with the ground and the layers in front when asked.
	 */
	const Picture& scenery(bool front, Picture& picture)
	{
		{
			gr::Context::RenderScene scene(context);
			context->clear(world().getBGColor(), true, true, true);
			world().drawBackground();
			if (front)
				world().drawForegroundNative();
		}
		// Draws what the device's batcher still holds.
		context->present();
		return shown(picture);
	}

	/** Level n entered from wherever the game is, once nothing in it moves. */
	void settle(int level)
	{
		startLevel(level);
		ASSERT_TRUE(waitFor("aiming", 200)) << log;
		const std::string settled = "Level level_" + std::to_string(level) + " settled";
		for (int i = 0; i < 300 && log.find(settled) == std::string::npos; ++i)
			frames(1);
		ASSERT_NE(std::string::npos, log.find(settled)) << log;
	}

	/** Two fingers about the point, each half the distance from it, in the given phase. */
	void pinch(platform::TouchPhase phase, Point centre, float distance)
	{
		record([&] {
			controller.touches(phase, {platform::Touch{1, centre.x - 0.5f * distance, centre.y},
				platform::Touch{2, centre.x + 0.5f * distance, centre.y}});
		});
	}
};

// At every zoom that the wheel and a pinch reach in a level, in each of the themes, the layers of
// its scenery meet without a seam: where one tile of a layer ends and the next begins, no line of
// the layer behind shows through.
TEST_F(LevelPixels, TheSceneryShowsNoSeamAtAnyZoom)
{
	for (int level = 1; level <= LEVELS; ++level)
	{
		ASSERT_NO_FATAL_FAILURE(settle(level));
		float least = LARGEST_SCALE;
		float largest = LEAST_SCALE;
		Line worst;
		float worstScale = 0.0f;
		Picture picture;
		const auto look = [&] {
			frames(1);
			const float scale = world().worldScale();
			least = std::min(least, scale);
			largest = std::max(largest, scale);
			const Line line = longestLine(scenery(true, picture));
			if (line.rows > worst.rows)
			{
				worst = line;
				worstScale = scale;
			}
		};
		// The wheel in, then out to the least scale, a notch every tenth frame, looked at every
		// other frame; then two fingers spreading apart, from a tenth of the screen's width to its
		// whole, zoom in to the largest.
		for (const int notch : {1, 1, 1, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1})
		{
			game->mouseWheel(notch);
			for (int i = 0; i < 5; ++i)
			{
				frames(1);
				look();
			}
		}
		const Point centre{512, 300};
		pinch(platform::TouchPhase::Began, centre, 100.0f);
		for (int step = 1; step <= 30; ++step)
		{
			pinch(platform::TouchPhase::Moved, centre, 100.0f + 30.0f * static_cast<float>(step));
			look();
		}
		pinch(platform::TouchPhase::Ended, centre, 1000.0f);

		EXPECT_NEAR(LEAST_SCALE, least, 1e-4f) << "level " << level;
		EXPECT_NEAR(LARGEST_SCALE, largest, 1e-4f) << "level " << level;
		EXPECT_LE(worst.rows, LONGEST_OWN_LINE) << "level " << level << " at scale " << worstScale << ": a line of "
			<< worst.rows << " rows in column " << worst.x << " up from row " << worst.bottom;
	}
}

} // namespace
