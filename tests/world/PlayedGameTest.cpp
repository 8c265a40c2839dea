#include "PlayedGame.h"
#include "WorldFiles.h"
#include "support/FullDisk.h"
#include <world/EncipheredFile.h>
#include <world/FileKeys.h>
#include <world/GameLua.h>
#include <world/SaveCheck.h>
#include <world/SaveText.h>
#include <platform/InputScript.h>
#include <gtest/gtest.h>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Once a level has ended, whatever breaks scores nothing: the score over the level, the one on
// the end panel and, for a record, the one saved are one number.
TEST_F(PlayedGame, PiecesThatBreakAfterTheEndLeaveTheScoreAsShownAndSaved)
{
	for (const bool won : {false, true})
	{
		startLevel(1);
		ASSERT_TRUE(waitFor("aiming", 200)) << log;
		if (won)
			run("for _, piece in pairs(world.objects.world) do if piece.isTarget then piece.strength = -1 end end");
		for (int shot = 0; shot < 3 && text("world.game.state") == "aiming"; ++shot)
		{
			fireFeebly();
			for (int i = 0; i < LONGEST_SHOT_FRAMES && text("world.game.state") == "flying"; ++i)
				frames(1);
		}
		ASSERT_EQ("levelEnd", text("world.game.state")) << log;
		ASSERT_EQ(won, boolean("world.game.result.won")) << log;
		const float shown = number("world.game.result.score");

		run("world.objects.world.pillar_left.strength = -1 world.objects.world.roof.strength = -1"
			" if world.objects.world.target_1 then world.objects.world.target_1.strength = -1 end");
		frames(10);
		EXPECT_TRUE(boolean("world.objects.world.pillar_left == nil and world.objects.world.roof == nil")) << won;
		EXPECT_EQ(shown, number("world.scoreTable.blocks.score + world.scoreTable.targets.score")) << won;
		if (won)
		{
			EXPECT_EQ(shown, number("world.highscores.level_1.score"));
			EXPECT_EQ(shown, game->gameLua()->loadPersistentFile("highscores.lua").getTable("level_1").getNumber("score"));
		}
	}
}

// The menu's High scores and Save and quit, the Back button of the screens under the menu, and
// the Try again of the screen that a Save and quit that could not save shows.
const Point HIGH_SCORES = {512, 522};
const Point MENU_QUIT = {512, 606};
const Point BACK = {40, 721};
const Point TRY_AGAIN = {512, 414};

/** The played game, with what the tests of its scores and saves look at. */
class PlayedGameScores : public PlayedGame
{
protected:
	/** The texts the scripts draw in one frame, each between "|" and "|". */
	std::string drawnTexts()
	{
		run("drawn = {} drawString = world.res.drawString "
			"world.res.drawString = function(set, key, ...) drawn[#drawn + 1] = key return drawString(set, key, ...) end");
		record([this] { game->gameLua()->draw(); });
		run("world.res.drawString = drawString");
		return text("'|' .. table.concat(drawn, '|') .. '|'");
	}

	/**
	 * Draws one frame and keeps, as the script table "spans", each text drawn between the rows
	 * top and bottom (screen pixels): its key, its row, and the box it takes from its anchor, its
	 * width and the font it is drawn in (left, right, and top and bottom from the font's greatest
	 * rise and fall). Returns how many there are.
	 */
	int recordTextSpans(float top, float bottom)
	{
		run("spans = {} drawString = world.res.drawString "
			"world.res.drawString = function(set, key, x, y, vertical, horizontal) "
			"  local width = world.res.getStringWidth(world.res.getString(set, key)) "
			"  local left = horizontal == 'RIGHT' and x - width or horizontal == 'HCENTER' and x - width / 2 or x "
			"  local rise, fall = world.res.getFontMaxAscending(), world.res.getFontMaxDescending() "
			"  local baseline = vertical == 'TOP' and y + rise or vertical == 'BOTTOM' and y - fall "
			"    or vertical == 'VCENTER' and y + rise - math.floor((rise + fall) / 2) or y "
			"  if y > " + std::to_string(top) + " and y < " + std::to_string(bottom) + " then "
			"    spans[#spans + 1] = { key = key, y = y, left = left, right = left + width, top = baseline - rise, bottom = baseline + fall } "
			"  end "
			"  return drawString(set, key, x, y, vertical, horizontal) end");
		record([this] { game->gameLua()->draw(); });
		run("world.res.drawString = drawString");
		return static_cast<int>(number("#spans"));
	}

	/** Plays the level in play to its end, won, with short pulls. */
	void winTheLevel()
	{
		run("for _, piece in pairs(world.objects.world) do if piece.isTarget then piece.strength = -1 end end");
		for (int shot = 0; shot < 3 && text("world.game.state") == "aiming"; ++shot)
		{
			fireFeebly();
			for (int i = 0; i < LONGEST_SHOT_FRAMES && text("world.game.state") == "flying"; ++i)
				frames(1);
		}
	}
};

// Scores show as whole numbers on the level select, the high scores and the end screen, as the
// log writes them; a score made in play stops below 2^63, where a save still holds it, so the next
// start keeps it.
TEST_F(PlayedGameScores, ScoresShowWholeAndThoseMadeInPlayAreKeptByTheNextStart)
{
	run("world.highscores.level_2 = { score = 1190800, stars = 3 }");
	tap(PLAY);
	const std::string tiles = drawnTexts();
	EXPECT_NE(std::string::npos, tiles.find("|1190800|")) << tiles;
	tap(BACK);
	tap(HIGH_SCORES);
	ASSERT_EQ("scores", text("world.game.state")) << log;
	const std::string scores = drawnTexts();
	EXPECT_NE(std::string::npos, scores.find("|1190800|")) << scores;

	tap(BACK);
	startLevel(1);
	ASSERT_TRUE(waitFor("aiming", 200)) << log;
	run("world.scoreTable.blocks.score = 1e30");
	winTheLevel();
	ASSERT_EQ("levelEnd", text("world.game.state")) << log;
	const std::string highest = "9223371487098961920";
	EXPECT_EQ(highest, text("string.format('%d', world.highscores.level_1.score)"));
	const std::string end = drawnTexts();
	EXPECT_NE(std::string::npos, end.find("|" + highest + "|")) << end;
	lua::LuaTable saved = game->gameLua()->loadPersistentFile("highscores.lua");
	EXPECT_FALSE(SaveCheck::checkHighscores(saved, "highscores.lua", FileKeys::saveKey(), lang::ThreadClock::now() + std::chrono::minutes(1)));
	EXPECT_EQ(9223371487098961920.0f, saved.getTable("level_1").getNumber("score"));
}

// The end screen keeps each label apart from its value, and both inside its panel, for the widest
// values it shows: a score and an orbs-left bonus of 19 digits, the highest score kept.
TEST_F(PlayedGameScores, TheEndScreenKeepsItsLabelsApartFromTheWidestValues)
{
	// The end panel's sides, and the least room between two texts of a row, screen pixels.
	const float panelLeft = 212, panelTop = 123, panelRight = 812, panelBottom = 599, gap = 12;
	startLevel(1);
	ASSERT_TRUE(waitFor("aiming", 200)) << log;
	winTheLevel();
	ASSERT_EQ("levelEnd", text("world.game.state")) << log;
	run("world.game.result.points = 2^63 - 2^39 world.game.result.score = 2^63 - 2^39 world.game.result.bonus = 2^63 - 2^39");
	const int count = recordTextSpans(panelTop, panelBottom);
	EXPECT_EQ("LEVEL_POINTS 9223371487098961920 SHOT_BONUS 9223371487098961920 TOTAL 9223371487098961920",
		text("(function() local t = {} for i = 2, 7 do t[#t + 1] = spans[i].key end return table.concat(t, ' ') end)()"));
	for (int i = 1; i <= count; ++i)
	{
		const std::string span = "spans[" + std::to_string(i) + "]";
		SCOPED_TRACE(text(span + ".key"));
		EXPECT_GE(number(span + ".left"), panelLeft);
		EXPECT_LE(number(span + ".right"), panelRight);
		for (int j = 1; j < i; ++j)
		{
			const std::string other = "spans[" + std::to_string(j) + "]";
			if (text(span + ".y") == text(other + ".y"))
			{
				EXPECT_TRUE(number(span + ".left") >= number(other + ".right") + gap || number(other + ".left") >= number(span + ".right") + gap)
					<< "too close to " << text(other + ".key");
			}
		}
	}
}

// The end screen of a won level shows what the player adds up: the points its pieces made, the
// bonus for the orbs left, and their total, the score that is kept, each beside its label.
TEST_F(PlayedGameScores, TheEndScreenShowsThePointsTheBonusAndTheirTotal)
{
	startLevel(1);
	ASSERT_TRUE(waitFor("aiming", 200)) << log;
	run("world.scoreTable.blocks.score = 1234");
	winTheLevel();
	ASSERT_EQ("levelEnd", text("world.game.state")) << log;
	ASSERT_EQ("20000", text("world.game.result.bonus")) << log;
	const int points = static_cast<int>(number("world.game.result.points"));
	EXPECT_GE(points, 1234);
	EXPECT_EQ(std::to_string(points + 20000), text("world.game.result.score"));
	EXPECT_EQ(std::to_string(points + 20000), text("world.highscores.level_1.score"));
	EXPECT_NE(std::string::npos, drawnTexts().find("|LEVEL_POINTS|" + std::to_string(points) + "|SHOT_BONUS|20000|TOTAL|"
		+ std::to_string(points + 20000) + "|")) << log;
}

// On the menu, the level select, a won level's end and the pause screen every text is a button's
// label or keeps clear of every button, with room to spare: a heading sits apart from what it
// heads.
TEST_F(PlayedGameScores, TextsKeepClearOfTheButtons)
{
	// The least room between a text and a button it is not on, screen pixels.
	const float room = 12;
	const auto check = [&](const std::string& screen) {
		SCOPED_TRACE(screen);
		const int count = recordTextSpans(0, 768);
		ASSERT_GT(count, 0) << log;
		for (int i = 1; i <= count; ++i)
		{
			const std::string span = "spans[" + std::to_string(i) + "]";
			run("clash = nil local s = " + span + " for _, b in ipairs(world.game.buttons) do "
				"  local inside = s.left >= b.x and s.right <= b.x + b.w and s.top >= b.y and s.bottom <= b.y + b.h "
				"  local apart = s.right + " + std::to_string(room) + " <= b.x or s.left >= b.x + b.w + " + std::to_string(room)
				+ "    or s.bottom + " + std::to_string(room) + " <= b.y or s.top >= b.y + b.h + " + std::to_string(room) + " "
				"  if not inside and not apart then clash = b.key end "
				"end");
			EXPECT_EQ("nil", text("clash")) << text(span + ".key") << " from " << text(span + ".top") << " to " << text(span + ".bottom");
		}
	};
	check("menu");
	tap(PLAY);
	check("levels");
	tap(TILES[0]);
	ASSERT_TRUE(waitFor("aiming", 200)) << log;
	tap(PAUSE_BUTTON);
	ASSERT_EQ("paused", text("world.game.state")) << log;
	check("paused");
	tap({512, 306});
	ASSERT_TRUE(waitFor("aiming", 200)) << log;
	winTheLevel();
	ASSERT_EQ("levelEnd", text("world.game.state")) << log;
	check("level end");
}

// Every notice the menus can show fits the panel at their top, with room at either end.
TEST_F(PlayedGameScores, EachNoticeFitsItsPanel)
{
	// The notice's panel, and the least room between its sides and its text, screen pixels.
	const float panelLeft = 232, panelTop = 20, panelRight = 792, panelBottom = 74, margin = 8;
	for (const char* key : {"LEVEL_NOT_LOADED", "SAVES_UNREAD", "SAVES_TRIMMED", "SAVES_UNWRITABLE", "LINK_NOT_OPENED"})
	{
		SCOPED_TRACE(key);
		run(std::string("world.game.notice = { key = '") + key + "', time = 10 }");
		recordTextSpans(panelTop, panelBottom);
		run(std::string("notice = nil for _, span in ipairs(spans) do if span.key == '") + key + "' then notice = span end end");
		ASSERT_TRUE(boolean("notice ~= nil")) << log;
		EXPECT_GE(number("notice.left"), panelLeft + margin);
		EXPECT_LE(number("notice.right"), panelRight - margin);
	}
}

// High scores that other entries than the game's levels fill to the limit of a save, as a file of
// many levels may: the win of a level is saved all the same, with as many of the others as leave
// it room, the file before is kept whole beside it, and the menus will say so.
TEST_F(PlayedGameScores, AWinIsSavedWhenOtherEntriesFillTheHighScores)
{
	run("for i = 1, 20000 do world.highscores['other_' .. i] = { score = i, stars = 1 } end");
	SaveText written(EncipheredFile::MAX_SAVE_TEXT_BYTES, false);
	EncipheredFile::writeText(game->gameLua()->getTable("highscores"), &written);
	// Less room than the win's entry takes is left.
	run("world.highscores.note = string.rep('x', " + std::to_string(EncipheredFile::MAX_SAVE_TEXT_BYTES - written.length() - 30) + ")");
	run("world.saveLuaFile('highscores.lua', 'highscores', true)");

	startLevel(1);
	ASSERT_TRUE(waitFor("aiming", 200)) << log;
	winTheLevel();
	ASSERT_EQ("levelEnd", text("world.game.state")) << log;
	EXPECT_TRUE(boolean("world.game.result.saved")) << log;
	EXPECT_EQ(std::string::npos, log.find("Unable to save")) << log;
	const lua::LuaTable saved = game->gameLua()->loadPersistentFile("highscores.lua");
	EXPECT_EQ(number("world.game.result.score"), saved.getTable("level_1").getNumber("score"));
	EXPECT_GT(saved.size(), 19990);
	EXPECT_EQ("SAVES_TRIMMED", text("world.game.notice.key"));
}

// A Save and quit that cannot save for want of room stays and shows why, however often it is
// tried; once there is room, Try again saves and quits.
TEST_F(PlayedGameScores, ASaveAndQuitWithoutRoomStaysUntilThereIsRoom)
{
	testsupport::FullDisk disk;
	io::AppDataInputStream::setRootPath(disk.path().c_str());
	io::AppDataOutputStream::setRootPath(disk.path().c_str());
	run("world.highscores.level_1 = { score = 1200, stars = 2 }");
	disk.fill();
	tap(MENU_QUIT);
	tap(TRY_AGAIN);
	const std::string failure = text("world.game.saveFailure");
	const std::string drawn = drawnTexts();
	const std::string held = disk.drain();
	EXPECT_FALSE(game->quitRequested()) << held;
	EXPECT_EQ("saveFailed", text("world.game.state")) << held;
	EXPECT_NE(std::string::npos, failure.find(disk.reason())) << failure;
	EXPECT_NE(std::string::npos, drawn.find(std::string("|") + disk.reason() + "|")) << drawn;
	EXPECT_EQ(std::vector<std::string>{}, disk.entries());

	tap(TRY_AGAIN);
	EXPECT_TRUE(game->quitRequested()) << log;
	EXPECT_EQ(1200.0f, game->gameLua()->loadPersistentFile("highscores.lua").getTable("level_1").getNumber("score"));
}

// A level saved from the game in play loads, once it names itself and is enciphered as the
// data tool does, with the same pieces, and plays: with the orbs the save kept, or the default
// orbs where it kept none.
TEST_F(PlayedGame, ALevelSavedFromTheGameInPlayLoadsAndPlays)
{
	const struct
	{
		bool keepOrbs;
		const char* loaded;
		const char* firstOrb;
	} cases[] = {
		{true, "Level level_6 loaded: 4 targets, 4 shots", "paramvalue=orb_split"},
		{false, "Level level_6 loaded: 4 targets, 3 shots", "paramvalue=orb_boost"},
	};
	for (const auto& c : cases)
	{
		startLevel(5);
		ASSERT_TRUE(waitFor("aiming", 200)) << log;
		frames(60);
		const std::string inPlay = pieces();
		if (!c.keepOrbs)
			run("world.objects.counts = nil");
		run("world.saveLevel('levels/level_6')");
		const std::string saved = iotest::readFile(dataFile("levels/level_6.lua"));
		EXPECT_EQ(std::string::npos, saved.find("filename")) << saved;
		iotest::writeFile(dataFile("levels/level_6.lua"),
			WorldFiles::encipher(FileKeys::dataKey(), saved + "\nfilename = \"level_6.lua\"\n"));

		log.clear();
		startLevel(6);
		ASSERT_TRUE(waitFor("aiming", 200)) << log;
		EXPECT_NE(std::string::npos, log.find(c.loaded)) << log;
		EXPECT_EQ(inPlay, pieces());
		fireFeebly();
		EXPECT_EQ("flying", text("world.game.state"));
		EXPECT_NE(std::string::npos, log.find(std::string("name=shot paramname=orb ") + c.firstOrb)) << log;
	}
}

// At any display rate the faces blink and the achievement banner stays on for times of their
// own: both run on the frame time and not on the count of pictures drawn.
TEST_F(PlayedGame, BlinksAndTheAchievementBannerRunOnTheFrameTime)
{
	startLevel(1);
	ASSERT_TRUE(waitFor("aiming", 200)) << log;
	run("world.objects.world.target_1.face.blinkTime = 10 world.showAchievementPopUp('game2d.first_clear')");
	const float banner = number("world.game.achievement.time");
	frames(3, 0.1f);
	frames(4, 0.05f);
	record([this] {
		for (int i = 0; i < 5; ++i)
			game->gameLua()->draw();
	});
	EXPECT_NEAR(banner - 0.5f, number("world.game.achievement.time"), 1e-4f);
	EXPECT_NEAR(9.5f, number("world.objects.world.target_1.face.blinkTime"), 1e-4f);
}

// The next orb sits on the launcher whenever one is left: while the player aims, while an orb
// flies, while the level is paused and on its end screen; the others wait beside it, and once the
// last is fired the launcher is empty.
TEST_F(PlayedGame, TheNextOrbSitsOnTheLauncherWheneverOneIsLeft)
{
	const Point resume = {512, 306};
	startLevel(1);
	ASSERT_TRUE(waitFor("aiming", 200)) << log;
	// The level's orbs that the scripts draw in a frame: how many, and how many at the launch
	// point, which is 2.2 metres of 20 pixels above the launcher's centre.
	const Point launcherCentre = launcher();
	run("orbSprites = {} for _, name in ipairs(world.game.shots) do orbSprites[world.blockTable.blocks[name].sprite] = true end "
		"drawSprite = world.res.drawSprite "
		"world.res.drawSprite = function(name, x, y, ...) "
		"  if orbSprites[name] then "
		"    local scale = world.game.camera.scale "
		"    orbs = orbs + 1 "
		"    if math.abs(x * scale - launchX) < 1 and math.abs(y * scale - (launchY - 44 * scale)) < 1 then loaded = loaded + 1 end "
		"  end "
		"  return drawSprite(name, x, y, ...) end");
	run("launchX, launchY = " + std::to_string(launcherCentre.x) + ", " + std::to_string(launcherCentre.y));
	auto drawn = [this] {
		run("orbs, loaded = 0, 0");
		record([this] { game->gameLua()->draw(); });
		return text("orbs .. ' drawn, ' .. loaded .. ' on the launcher, ' .. world.game.shotsLeft .. ' left'");
	};
	EXPECT_EQ("3 drawn, 1 on the launcher, 3 left", drawn());
	fireFeebly();
	ASSERT_EQ("flying", text("world.game.state")) << log;
	EXPECT_EQ("2 drawn, 1 on the launcher, 2 left", drawn());
	tap(PAUSE_BUTTON);
	ASSERT_EQ("paused", text("world.game.state")) << log;
	EXPECT_EQ("2 drawn, 1 on the launcher, 2 left", drawn());
	tap(resume);
	ASSERT_TRUE(waitFor("aiming", LONGEST_SHOT_FRAMES)) << log;
	fireFeebly();
	ASSERT_TRUE(waitFor("aiming", LONGEST_SHOT_FRAMES)) << log;
	fireFeebly();
	ASSERT_EQ("flying", text("world.game.state")) << log;
	EXPECT_EQ("0 drawn, 0 on the launcher, 0 left", drawn());

	startLevel(1);
	ASSERT_TRUE(waitFor("aiming", 200)) << log;
	run("for _, piece in pairs(world.objects.world) do if piece.isTarget then piece.strength = -1 end end");
	fireFeebly();
	ASSERT_TRUE(waitFor("levelEnd", LONGEST_SHOT_FRAMES)) << log;
	EXPECT_EQ("2 drawn, 1 on the launcher, 2 left", drawn());
}

// The display refresh at which the run command's headless play of level 1 lets go of its first drag.
const int FIRST_RELEASE = 154;

/**
 * Level 1 as a recorded input script plays it, up to the release of its first drag at the same
 * display refresh, touch for touch.
 */
class PlayedFirstShot : public PlayedGame
{
protected:
	// The touches of the first drag, from its press to its release.
	std::vector<platform::ScriptEvent> firstDrag;

	PlayedFirstShot(const char* script, int release) : m_script(script), m_release(release) {}

	void SetUp() override
	{
		PlayedGame::SetUp();
		if (!IsSkipped())
			playUntilRelease(m_script, m_release);
	}

	void playUntilRelease(const std::string& path, int release)
	{
		const platform::InputScript script = platform::InputScript::load(path);
		for (const platform::ScriptEvent& event : script.events())
		{
			if (event.kind != platform::ScriptEvent::Kind::Touch || event.frame > release)
				continue;
			frames(event.frame - refreshes);
			touch(event.phase, {event.x, event.y});
			if (event.phase == platform::TouchPhase::Began)
				firstDrag.clear();
			firstDrag.push_back(event);
		}
		frames(1);
	}

	/** The first drag again, pressed at the display refresh given. */
	void dragAgainFrom(int press)
	{
		const int shift = press - firstDrag.front().frame;
		for (const platform::ScriptEvent& event : firstDrag)
		{
			frames(event.frame + shift - refreshes);
			touch(event.phase, {event.x, event.y});
		}
		frames(1);
	}

	/** A finger down at the display refresh given and lifted where it came down four refreshes later. */
	void tapAt(int press, Point at)
	{
		frames(press - refreshes);
		touch(platform::TouchPhase::Began, at);
		frames(4);
		touch(platform::TouchPhase::Ended, at);
		frames(1);
	}

	int launches() const		{ return count("name=shot "); }
	int tricks() const			{ return count("the orb's trick"); }

	int count(const std::string& words) const
	{
		int found = 0;
		for (size_t at = log.find(words); at != std::string::npos; at = log.find(words, at + 1))
			++found;
		return found;
	}

private:
	const char* m_script;
	int m_release;
};

/**
 * Level 1 as the run command's headless play (gamedata/run/headless.script) plays it, up to the
 * release of its first drag: the orb brings down the shelter and its target, and the target left
 * rolls so slowly that the shot waits its longest, ten seconds.
 */
class PlayedLevelOne : public PlayedFirstShot
{
protected:
	PlayedLevelOne() : PlayedFirstShot(SHIPPED_DATA_DIR "/run/headless.script", FIRST_RELEASE) {}
};

/** The first drag again, this many seconds after the first release. */
class TakingTheNextOrb : public PlayedLevelOne, public ::testing::WithParamInterface<float>
{
};

// The launcher shows the next orb while the shot before waits for what it set moving to come to
// rest: the same drag as the first, from it, fires it at once, however late in that wait.
TEST_P(TakingTheNextOrb, FiresItWhileTheShotBeforeWaits)
{
	const int press = FIRST_RELEASE + static_cast<int>(std::lround(GetParam() / FRAME_TIME));
	frames(press - refreshes);
	ASSERT_EQ("flying", text("world.game.state")) << log;
	ASSERT_EQ(1, launches()) << log;

	dragAgainFrom(press);
	EXPECT_EQ(2, launches()) << log;
	EXPECT_EQ("2 flying", text("world.game.shotNumber .. ' ' .. world.game.state")) << log;
	EXPECT_EQ(std::string::npos, log.find("the orb's trick")) << log;
	const size_t over = log.find("Shot 1 over: ");
	EXPECT_TRUE(over != std::string::npos && over < log.rfind("name=shot ")) << log;
}

INSTANTIATE_TEST_SUITE_P(SecondsAfterTheFirstRelease, TakingTheNextOrb, ::testing::Values(4.1f, 7.4f, 9.1f));

// Taking the next orb ends the wait of the shot before, not what that shot set moving: the
// shelter it hits falls while the player aims, and its pieces score.
TEST_F(PlayedLevelOne, PiecesThatBreakAfterTheNextOrbIsTakenStillScore)
{
	// The next orb can be taken once the orb in the air has struck something: here the shelter's
	// pillar, which breaks at once, and with it the target on the shelter, which has yet to fall.
	for (int i = 0; i < LONGEST_SHOT_FRAMES && !boolean("world.objects.world.orb_1.landed == true"); ++i)
		frames(1);
	ASSERT_TRUE(boolean("world.objects.world.target_1 ~= nil")) << log;
	const float before = number("world.scoreTable.blocks.score + world.scoreTable.targets.score");
	const float points = number("world.objects.world.target_1.score");
	touch(platform::TouchPhase::Began, {firstDrag.front().x, firstDrag.front().y});
	frames(1);
	touch(platform::TouchPhase::Moved, {firstDrag.back().x, firstDrag.back().y});
	frames(1);
	ASSERT_EQ("aiming true", text("world.game.state .. ' ' .. tostring(world.game.dragging)")) << log;
	for (int i = 0; i < LONGEST_SHOT_FRAMES && !boolean("world.objects.world.target_1 == nil"); ++i)
		frames(1);
	ASSERT_TRUE(boolean("world.objects.world.target_1 == nil")) << log;

	EXPECT_EQ("aiming true", text("world.game.state .. ' ' .. tostring(world.game.dragging)")) << log;
	EXPECT_GE(number("world.scoreTable.blocks.score + world.scoreTable.targets.score"), before + points);
	EXPECT_EQ("1", text("world.game.targetsLeft"));
	touch(platform::TouchPhase::Ended, {firstDrag.back().x, firstDrag.back().y});
	frames(1);
	EXPECT_EQ(2, launches()) << log;
}

// Level 1's recorded win (level-wins/level_1.script) lets go of its first drag at this display
// refresh, 76 pixels from the launch point (240, 576): within the grab radius of the next orb.
const int WIN_FIRST_RELEASE = 119;
const Point WIN_FIRST_LET_GO = {171, 607};

// A point of the screen far from the launcher, where a tap can only be the orb's trick.
const Point AWAY_FROM_THE_LAUNCHER = {900, 300};

class WinningFirstShot : public PlayedFirstShot
{
protected:
	WinningFirstShot() : PlayedFirstShot(LEVEL_WINS_DIR "/level_1.script", WIN_FIRST_RELEASE) {}
};

// A case of a table by its own name.
template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
	return info.param.name;
}

struct TapPlace
{
	const char* name;
	Point at;
};

class ATapWhileTheFirstOrbFlies : public WinningFirstShot, public ::testing::WithParamInterface<TapPlace>
{
};

// While the orb just fired flies free with its trick to come, a tap anywhere is that trick: where
// the drag was let go, in front of the launcher and on the next orb too, where it would otherwise
// take the next orb and fire it at once with the pull of its point.
TEST_P(ATapWhileTheFirstOrbFlies, IsItsTrickWhereverItLands)
{
	tapAt(WIN_FIRST_RELEASE + 24, GetParam().at);
	frames(10);
	EXPECT_EQ(1, launches()) << log;
	EXPECT_EQ(1, tricks()) << log;
	EXPECT_EQ("flying 2", text("world.game.state .. ' ' .. world.game.shotsLeft")) << log;
}

INSTANTIATE_TEST_SUITE_P(Places, ATapWhileTheFirstOrbFlies,
	::testing::Values(TapPlace{"WhereTheDragWasLetGo", WIN_FIRST_LET_GO}, TapPlace{"InFrontOfTheLauncher", {200, 560}},
		TapPlace{"OnTheNextOrb", {240, 576}}, TapPlace{"AboveTheLauncher", {240, 490}}, TapPlace{"FarAway", AWAY_FROM_THE_LAUNCHER}),
	caseName<TapPlace>);

struct TapOnTheLauncher
{
	const char* name;
	// Whether the orb's trick is set off first, by a tap away from the launcher.
	bool trickFirst;
	// What the game must come to, in the scripts' words, before the tap on the launcher.
	const char* after;
};

class ATapOnTheLauncher : public WinningFirstShot, public ::testing::WithParamInterface<TapOnTheLauncher>
{
};

// Firing takes a drag: a tap on the next orb where the first drag was let go fires nothing, once
// the orb in the air has spent its trick, once it has struck something and once its shot is over.
TEST_P(ATapOnTheLauncher, FiresNothing)
{
	if (GetParam().trickFirst)
		tapAt(WIN_FIRST_RELEASE + 24, AWAY_FROM_THE_LAUNCHER);
	for (int i = 0; i < LONGEST_SHOT_FRAMES && !boolean(GetParam().after); ++i)
		frames(1);
	ASSERT_TRUE(boolean(GetParam().after)) << log;
	const int tricksBefore = tricks();

	tapAt(refreshes + 1, WIN_FIRST_LET_GO);
	frames(10);
	EXPECT_EQ(1, launches()) << log;
	EXPECT_EQ(tricksBefore, tricks()) << log;
	EXPECT_EQ("2", text("world.game.shotsLeft")) << log;
}

INSTANTIATE_TEST_SUITE_P(Moments, ATapOnTheLauncher,
	::testing::Values(TapOnTheLauncher{"AfterTheTrick", true, "world.game.specialUsed"},
		TapOnTheLauncher{"AfterTheOrbHasStruck", false, "world.objects.world.orb_1.landed == true and world.game.state == 'flying'"},
		TapOnTheLauncher{"AfterTheShotIsOver", false, "world.game.state == 'aiming'"}),
	caseName<TapOnTheLauncher>);

// Once the orb in the air has spent its trick, a drag from the next orb takes it and fires it,
// while the first orb still flies free.
TEST_F(WinningFirstShot, ADragOnTheNextOrbAfterTheTrickFiresIt)
{
	tapAt(WIN_FIRST_RELEASE + 24, AWAY_FROM_THE_LAUNCHER);
	ASSERT_EQ("true false", text("tostring(world.game.specialUsed) .. ' ' .. tostring(world.objects.world.orb_1.landed == true)")) << log;
	dragAgainFrom(refreshes + 1);
	EXPECT_EQ(2, launches()) << log;
	EXPECT_EQ(1, tricks()) << log;
	const size_t over = log.find("Shot 1 over: ");
	EXPECT_TRUE(over != std::string::npos && over < log.rfind("name=shot ")) << log;
}

// An orb lobbed over the whole of level 1 leaves the level's view on its way out and never comes
// back: its shot ends once the rest has come to rest, not after the longest wait while it rolls
// on out of sight.
TEST_F(PlayedGame, AnOrbGoneOutOfTheLevelHoldsItsShotOpenNoLonger)
{
	startLevel(1);
	ASSERT_TRUE(waitFor("aiming", 200)) << log;
	// The launch point is 2.2 metres of 20 pixels above the launcher's centre; the longest pull,
	// down and back at 45 degrees.
	const Point launch = {launcher().x, launcher().y - 44};
	drag(launch, {launch.x - 80, launch.y + 80});
	ASSERT_EQ("flying", text("world.game.state")) << log;
	const int released = refreshes;
	ASSERT_TRUE(waitFor("aiming", LONGEST_SHOT_FRAMES)) << log;
	EXPECT_LT((refreshes - released) * FRAME_TIME, 5.0f) << log;
	run("orb, view = world.objects.world.orb_1, world.objects.castleCameraData");
	EXPECT_GT(number("orb.x * 20 - view.x"), number("world.screenWidth / view.scale")) << log;
	EXPECT_GT(number("orb.xVel"), 3.0f) << log;
}

} // namespace
