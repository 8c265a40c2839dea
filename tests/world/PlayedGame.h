#ifndef TESTS_WORLD_PLAYEDGAME_H
#define TESTS_WORLD_PLAYEDGAME_H

#include "WorldTestApp.h"
#include "io/IoTestSupport.h"
#include "lua/ScriptRunner.h"
#include "support/RecordingContext.h"
#include <framework/MyEAGLViewController.h>
#include <io/AppDataInputStream.h>
#include <io/AppDataOutputStream.h>
#include <lang/Debug.h>
#include <lua/LuaState.h>
#include <world/GameApp.h>
#include <world/GameLua.h>
#include <gtest/gtest.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

// One display refresh of the shell, seconds.
const float FRAME_TIME = 1.0f / 60.0f;
// Frames after which a shot that has not ended is a fault: the game ends one after ten seconds.
const int LONGEST_SHOT_FRAMES = 700;

struct Point
{
	float x;
	float y;
};

// Screen points of the menu's Play, the level select's tiles by level, the level's pause button,
// the pause screen's "Levels" and the end screen's, left of three buttons after a win with a next
// level and of two after a loss.
const Point PLAY = {512, 354};
const Point TILES[] = {{302, 260}, {512, 260}, {722, 260}, {302, 470}, {512, 470}, {722, 470}};
const Point PAUSE_BUTTON = {974, 44};
const Point PAUSE_LEVELS = {512, 466};
const Point END_LEVELS_OF_THREE = {316, 521};
const Point END_LEVELS_OF_TWO = {414, 521};

/**
 * The game itself on its built data, driven as the shell drives it: frames of a sixtieth of a
 * second and touches through the view controller. Its data directory and documents are copies
 * of its own, so a test may break or write them. The game's table is the script global "world".
 * It draws on the recording device unless a fixture built on it makes another (createDevice).
 */
class PlayedGame : public ::testing::Test
{
protected:
	lang::Ptr<gr::Context> context;
	WorldTestOS os;
	iotest::TemporaryDirectory directory;
	MyEAGLViewController controller{nullptr, false};
	std::unique_ptr<GameApp> game;
	// The game's debug log so far.
	std::string log;
	// Display refreshes since the game was made, as an input script counts them.
	int refreshes = 0;

	void SetUp() override
	{
#ifndef GAME_DATA_DIR
		GTEST_SKIP() << "the game's data directory is not built";
#else
		std::filesystem::copy(GAME_DATA_DIR, dataFile(""), std::filesystem::copy_options::recursive);
		std::filesystem::create_directories(directory.file("documents"));
		io::AppDataInputStream::setRootPath(directory.file("documents").c_str());
		io::AppDataOutputStream::setRootPath(directory.file("documents").c_str());
		framework::App::Configuration config;
		framework::configure(config, os);
		GameApp::s_datapath = lang::String(dataFile("").c_str());
		context = createDevice();
		record([this] {
			game.reset(new GameApp(context, &os));
			game->activate(true);
			game->activateAudio(true);
		});
		game->gameLua()->state()->globals().setTable("world", *game->gameLua());
		frames(30);
#endif
	}

	void TearDown() override
	{
		game.reset();
		context = nullptr;
		io::AppDataInputStream::setRootPath("");
		io::AppDataOutputStream::setRootPath("");
	}

	/** The rendering device the game is made with and draws on; the fixture holds it. */
	virtual gr::Context* createDevice()							{ return new RecordingContext; }

	std::string dataFile(const std::string& name) const		{ return directory.file("data_ipad/" + name); }

	void record(const std::function<void()>& step)
	{
		lang::Debug::setEnabled(true);
		testing::internal::CaptureStderr();
		step();
		log += testing::internal::GetCapturedStderr();
		lang::Debug::setEnabled(false);
	}

	void frames(int count, float dt = FRAME_TIME)
	{
		record([&] {
			for (int i = 0; i < count; ++i)
				game->update(dt, context.ptr(), 3);
		});
		refreshes += count;
	}

	void touch(platform::TouchPhase phase, Point at)
	{
		record([&] { controller.touches(phase, {platform::Touch{1, at.x, at.y}}); });
	}

	/** A finger down at from, moved to to, lifted there, or cancelled by the system. */
	void drag(Point from, Point to, platform::TouchPhase end = platform::TouchPhase::Ended)
	{
		touch(platform::TouchPhase::Began, from);
		frames(4);
		touch(platform::TouchPhase::Moved, to);
		frames(4);
		touch(end, to);
		frames(1);
	}

	void tap(Point at)
	{
		drag(at, at);
		frames(20);
	}

	void run(const std::string& script)				{ runScript(*game->gameLua()->state(), script.c_str()); }

	std::string text(const std::string& expression)
	{
		run("result = tostring(" + expression + ")");
		return game->gameLua()->state()->globals().getString("result").c_str();
	}

	float number(const std::string& expression)		{ return std::stof(text(expression)); }
	bool boolean(const std::string& expression)		{ return text(expression) == "true"; }

	/** Frames until the game's state is state; false when it is not reached within count frames. */
	bool waitFor(const std::string& state, int count)
	{
		for (int i = 0; i < count && text("world.game.state") != state; ++i)
			frames(1);
		return text("world.game.state") == state;
	}

	/** From the menu, a level in play or a level's end into a level of the level select. */
	void startLevel(int level)
	{
		const std::string state = text("world.game.state");
		if (state == "menu")
			tap(PLAY);
		else if (state == "levelEnd")
			tap(text("#world.game.buttons") == "3" ? END_LEVELS_OF_THREE : END_LEVELS_OF_TWO);
		else
		{
			tap(PAUSE_BUTTON);
			tap(PAUSE_LEVELS);
		}
		ASSERT_EQ("levels", text("world.game.state")) << log;
		tap(TILES[level - 1]);
	}

	/** The launcher's centre on the screen, under the level's camera. */
	Point launcher()
	{
		run("local c, l = world.game.camera, world.game.level.world.launcher "
			"x, y = (l.x * 20 - c.x) * c.scale, (l.y * 20 - c.y) * c.scale");
		return {number("x"), number("y")};
	}

	/** A short pull from the launcher: the orb drops close by. */
	void fireFeebly()
	{
		const Point from = launcher();
		drag(from, {from.x + 10, from.y});
	}

	/** The level's pieces in play, as sorted "name:definition" words, the ground and the orbs left out. */
	std::string pieces()
	{
		return text("(function() local t = {} for name, piece in pairs(world.objects.world) do "
			"if piece.definition ~= 'Ground' and not name:match('^orb_') then t[#t + 1] = name .. ':' .. piece.definition end "
			"end table.sort(t) return table.concat(t, ' ') end)()");
	}
};

#endif
