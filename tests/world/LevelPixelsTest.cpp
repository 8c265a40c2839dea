#include "GameLuaTestAccess.h"
#include "PlayedGame.h"
#include "support/HeadlessGL.h"
#include <game/Sprite.h>
#include <world/RenderObjectData.h>
#include <box2d/box2d.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <vector>

namespace {

const int SCREEN_WIDTH = 1024;
const int SCREEN_HEIGHT = 768;
const int LEVELS = 6;
// World pixels per metre, as the world draws its objects.
const float PIXELS_PER_METRE = 20.0f;
// The zoom range of a level's view, which the wheel and a pinch reach.
const float LEAST_SCALE = 0.5f;
const float LARGEST_SCALE = 1.6f;
// Colour steps (of 255, in any channel) by which each pixel of a seam stands apart from both its
// neighbours in the row, which agree with each other within as much.
const int SEAM_CONTRAST = 6;
// The longest line one pixel wide that the scenery draws of its own, rows: the notch between two
// blades of grass shows the layer behind in up to 5.
const int LONGEST_OWN_LINE = 7;
// How far apart, or over each other, the drawn edges of two pieces at rest may lie, world pixels.
const float MEETING_TOLERANCE = 0.5f;
// How far inside its drawn edge a piece at rest covers the scenery, screen pixels: its sprite
// fills it there, and so does the ground's strip.
const float EDGE_DEPTH = 2.0f;

/** A picture read back from the screen: RGBA bytes, rows from the bottom as GL reads them. */
struct Picture
{
	std::vector<unsigned char> rgba;

	/** The pixel at (x, y) counted from the top-left corner, as the touch screen counts. */
	const unsigned char* at(int x, int y) const				{ return &rgba[(static_cast<size_t>(SCREEN_HEIGHT - 1 - y) * SCREEN_WIDTH + x) * 4]; }
	bool sameAt(const Picture& other, int x, int y) const	{ return std::equal(at(x, y), at(x, y) + 3, other.at(x, y)); }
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
 * Where the drawn shape of an object crosses the vertical line at x, in world pixels: its top and
 * bottom. The ground is drawn from its line y = 0 down; a circle's sprite is a disc as wide as
 * the sprite, any other sprite a rectangle about its pivot, turned with the body. False where the
 * line misses the shape.
 */
bool drawnSpan(const GameLua::RenderObjectData& object, float x, float& top, float& bottom)
{
	if (object.name == "ground")
	{
		top = 0.0f;
		bottom = std::numeric_limits<float>::infinity();
		return true;
	}
	const game::Sprite& sprite = *object.sprite;
	const b2Vec2 pivot(object.renderX * PIXELS_PER_METRE, object.renderY * PIXELS_PER_METRE);
	if (object.radius >= 0.0f)
	{
		const float radius = 0.5f * static_cast<float>(sprite.getWidth()) * object.scale[0];
		const float dx = x - pivot.x;
		if (std::fabs(dx) >= radius)
			return false;
		const float half = std::sqrt(radius * radius - dx * dx);
		top = pivot.y - half;
		bottom = pivot.y + half;
		return true;
	}
	const b2Rot turn(object.renderAngle);
	b2Vec2 corners[4];
	for (int i = 0; i < 4; ++i)
	{
		const float u = static_cast<float>((i == 1 || i == 2) ? sprite.getWidth() : 0) - static_cast<float>(sprite.getPivotX());
		const float v = static_cast<float>(i >= 2 ? sprite.getHeight() : 0) - static_cast<float>(sprite.getPivotY());
		corners[i] = pivot + b2Mul(turn, b2Vec2(u * object.scale[0], v * object.scale[1]));
	}
	top = std::numeric_limits<float>::infinity();
	bottom = -top;
	for (int i = 0; i < 4; ++i)
	{
		const b2Vec2 a = corners[i];
		const b2Vec2 b = corners[(i + 1) % 4];
		if (a.x == b.x || (a.x - x) * (b.x - x) > 0.0f)
			continue;
		const float y = a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
		top = std::min(top, y);
		bottom = std::max(bottom, y);
	}
	return top <= bottom;
}

/** Two objects whose bodies touch, one resting on the other, and the column where they meet. */
struct Resting
{
	const GameLua::RenderObjectData* upper;
	const GameLua::RenderObjectData* lower;
	float x;
};

/** The objects that rest on others in the world, each pair once: contacts whose normal is near vertical. */
std::vector<Resting> restingPairs(b2World& physics)
{
	std::vector<Resting> pairs;
	for (b2Contact* contact = physics.GetContactList(); contact; contact = contact->GetNext())
	{
		if (!contact->IsTouching())
			continue;
		b2WorldManifold manifold;
		contact->GetWorldManifold(&manifold);
		if (std::fabs(manifold.normal.y) < 0.9f)
			continue;
		const auto recordOf = [](b2Fixture* fixture) {
			return reinterpret_cast<const GameLua::FixtureUserData*>(fixture->GetUserData().pointer)->record;
		};
		const GameLua::RenderObjectData* a = recordOf(contact->GetFixtureA());
		const GameLua::RenderObjectData* b = recordOf(contact->GetFixtureB());
		float x = 0.0f;
		const int points = contact->GetManifold()->pointCount;
		for (int i = 0; i < points; ++i)
			x += manifold.points[i].x / static_cast<float>(points);
		// The normal points from the first fixture to the second; down is +y.
		pairs.push_back(manifold.normal.y > 0.0f ? Resting{a, b, x * PIXELS_PER_METRE} : Resting{b, a, x * PIXELS_PER_METRE});
	}
	return pairs;
}

/**
 * The played game drawing into a real OpenGL ES framebuffer of the screen's size, and what it
 * shows read back: its own frames, and its scenery alone under the same camera.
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

	/**
	 * Rows of the screen's column at world x, from EDGE_DEPTH inside the upper piece's drawn bottom
	 * to as far inside the lower piece's drawn top, where the scenery behind shows; -1 where that
	 * column is off the screen.
	 */
	int sceneryRowsBetween(const Picture& screen, const Picture& behind, float x, float upperBottom, float lowerTop)
	{
		const float scale = world().worldScale();
		const int column = static_cast<int>(std::floor((x - world().topLeftX()) * scale));
		const float from = (std::min(upperBottom, lowerTop) - world().topLeftY()) * scale - EDGE_DEPTH;
		const float to = (std::max(upperBottom, lowerTop) - world().topLeftY()) * scale + EDGE_DEPTH;
		if (column < 0 || column >= SCREEN_WIDTH || from < 0.0f || to >= static_cast<float>(SCREEN_HEIGHT))
			return -1;
		int rows = 0;
		// Rows whose centres lie in [from, to].
		for (int y = static_cast<int>(std::ceil(from - 0.5f)); static_cast<float>(y) + 0.5f <= to; ++y)
			rows += screen.sameAt(behind, column, y) ? 1 : 0;
		return rows;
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

// Pieces at rest are drawn touching where their bodies touch: blocks on blocks and on the
// ground, targets on blocks, and an orb that has come to rest. Their drawn edges meet within
// half a pixel, and on the screen no pixel of the scenery behind shows between them.
TEST_F(LevelPixels, PiecesAtRestAreDrawnTouching)
{
	for (int level = 1; level <= LEVELS; ++level)
	{
		ASSERT_NO_FATAL_FAILURE(settle(level));
		// Each body has the mass of its piece as drawn, whatever its shape is made of.
		EXPECT_EQ("", text("(function() local wrong = {} for name, piece in pairs(world.objects.world) do "
			"local d = world.blockTable.blocks[piece.definition] "
			"if name ~= 'ground' then local mass = d.density * (d.type == 'circle' and math.pi * d.radius ^ 2 or d.width * d.height) "
			"if math.abs(piece.mass - mass) > 1e-4 * mass then wrong[#wrong + 1] = name end end "
			"end return table.concat(wrong, ' ') end)()")) << "level " << level;
		// An orb let go at the launcher comes to rest on the ground nearby.
		fireFeebly();
		ASSERT_TRUE(waitFor("aiming", LONGEST_SHOT_FRAMES)) << log;
		frames(60);

		Picture screen, behind;
		shown(screen);
		scenery(false, behind);
		int onScreen = 0;
		bool orb = false;
		for (const Resting& pair : restingPairs(GameLuaTestAccess::physicsWorld(world())))
		{
			std::ostringstream what;
			what << "level " << level << ": " << pair.upper->name.c_str() << " on " << pair.lower->name.c_str() << " at x " << pair.x;
			float upperTop = 0.0f, upperBottom = 0.0f, lowerTop = 0.0f, lowerBottom = 0.0f;
			ASSERT_TRUE(drawnSpan(*pair.upper, pair.x, upperTop, upperBottom) && drawnSpan(*pair.lower, pair.x, lowerTop, lowerBottom))
				<< what.str();
			EXPECT_NEAR(upperBottom, lowerTop, MEETING_TOLERANCE) << what.str();
			const int rows = sceneryRowsBetween(screen, behind, pair.x, upperBottom, lowerTop);
			EXPECT_LE(rows, 0) << what.str();
			onScreen += rows >= 0 ? 1 : 0;
			orb = orb || pair.upper->isProjectile;
		}
		EXPECT_TRUE(orb) << "level " << level << ": the orb is not at rest on the ground";
		EXPECT_GE(onScreen, 5) << "level " << level;
	}
}

// The menus and a level fill the screen to each of its edges: no row or column along an edge shows
// what lies under the rest of the screen there, as a rectangle drawn to the edge from a fraction
// of a pixel would leave. Along an edge, most pixels are as the ones beside them inward.
TEST_F(LevelPixels, TheScreensAreFilledToTheirEdges)
{
	const auto look = [this](const std::string& screen) {
		SCOPED_TRACE(screen);
		frames(1);
		Picture picture;
		shown(picture);
		struct Edge { const char* name; int x0, y0, dx, dy, inwardX, inwardY, length; };
		const Edge edges[] = {
			{"top", 0, 0, 1, 0, 0, 1, SCREEN_WIDTH}, {"bottom", 0, SCREEN_HEIGHT - 1, 1, 0, 0, -1, SCREEN_WIDTH},
			{"left", 0, 0, 0, 1, 1, 0, SCREEN_HEIGHT}, {"right", SCREEN_WIDTH - 1, 0, 0, 1, -1, 0, SCREEN_HEIGHT},
		};
		for (const Edge& edge : edges)
		{
			int apart = 0;
			for (int i = 0; i < edge.length; ++i)
			{
				const int x = edge.x0 + i * edge.dx, y = edge.y0 + i * edge.dy;
				apart += difference(picture.at(x, y), picture.at(x + edge.inwardX, y + edge.inwardY)) > SEAM_CONTRAST ? 1 : 0;
			}
			EXPECT_LT(apart, edge.length / 10) << edge.name << " edge";
		}
	};
	look("menu");
	tap(PLAY);
	look("level select");
	tap(TILES[0]);
	ASSERT_TRUE(waitFor("aiming", 200)) << log;
	look("level 1");
}

} // namespace
