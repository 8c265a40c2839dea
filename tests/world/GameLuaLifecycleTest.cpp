/*
 * Checks that the scripts' world table exposes each listed method with the right dispatch kind,
 * then drives the world through its life: argument clamping, window and sleep calls reaching the
 * test OS interface, services that answer false, pause and resume callbacks, asset creation, and
 * saving settings. Each test uses the fixture's script helpers (run, boolean, number, text)
 * against the same world. The settings test must end with the world released, since its last event
 * sets it to null. The final test checks that a save failing on release only shows up in the debug
 * log.
 */
#include "WorldFixture.h"
#include <lua/LuaStateMethodDispatcher.h>
#include <filesystem>
#include <functional>
#include <string>

namespace {

using GameLuaLifecycle = WorldFixture;

enum Kind
{
	TYPED,
	STACK
};

// One row per binding: the name it is found under in the world table, and whether its C function
// must be the stack dispatcher.
struct ScriptMethod
{
	const char* name;
	Kind kind;
};

// In registration order; STACK methods read their own arguments from the script stack.
const ScriptMethod SCRIPT_METHODS[] = {
	{"requestExit", TYPED}, {"print", TYPED}, {"setBGColor", TYPED}, {"captureMouse", TYPED},
	{"isMouseCaptured", TYPED}, {"setFullScreenMode", TYPED}, {"setResolution", TYPED}, {"isInFullScreenMode", TYPED},
	{"setIsMultitouchMouseWheelSimulationEnabled", TYPED}, {"doesMouseClickSetsTouchCount", TYPED}, {"enableSmoothZooming", TYPED}, {"createBox", TYPED},
	{"createCircle", TYPED}, {"createPolygon", TYPED}, {"createJoint", STACK}, {"createJoints", STACK},
	{"createThemeSprite", TYPED}, {"removeThemeSprite", TYPED}, {"modifyThemeSprite", TYPED}, {"rotateThemeSprites", TYPED},
	{"setThemeSprite", TYPED}, {"destroyJoint", TYPED}, {"setJointParameters", STACK}, {"clearVertices", TYPED},
	{"addVertex", TYPED}, {"applyImpulse", TYPED}, {"applyForce", TYPED}, {"setPosition", TYPED},
	{"setRotation", TYPED}, {"setVelocity", TYPED}, {"setAngularVelocity", TYPED}, {"getAngularVelocity", TYPED},
	{"setPhysicsSimulationScale", TYPED}, {"setPhysicsEnabled", TYPED}, {"isPhysicsEnabled", TYPED}, {"setTopLeft", TYPED},
	{"setMaxWorldScale", TYPED}, {"removeObject", TYPED}, {"setEditing", TYPED}, {"setWorldScale", TYPED},
	{"drawRect", TYPED}, {"drawTexturedRect", TYPED}, {"removeJointsFromObject", TYPED}, {"setRenderState", STACK},
	{"loadLevel", TYPED}, {"saveLevel", TYPED}, {"saveLuaFile", STACK}, {"createDirectory", TYPED},
	{"checkDirectory", TYPED}, {"drawGameNative", TYPED}, {"drawBackgroundNative", TYPED}, {"drawLayer", TYPED},
	{"drawParticlesNative", TYPED}, {"drawMenuParticlesNative", TYPED}, {"updateMenuParticlesNative", TYPED}, {"setMenuParticlesScale", TYPED},
	{"clearParticlesNative", TYPED}, {"enableInGameParticlesNative", TYPED}, {"setSprite", TYPED}, {"setMaterial", TYPED},
	{"setTexture", TYPED}, {"setTheme", TYPED}, {"setSleeping", TYPED}, {"drawLine2D", TYPED},
	{"drawCompoSprite", TYPED}, {"throwException", TYPED}, {"drawForegroundNative", TYPED}, {"setObjectParameter", TYPED},
	{"setCollisionEnabled", TYPED}, {"clipText", TYPED}, {"startNewTrajectory", TYPED}, {"addToTrajectory", TYPED},
	{"addPuffToTrajectory", TYPED}, {"setLevelLimits", TYPED}, {"goToTaskSwitcherLua", TYPED}, {"setGameOn", TYPED},
	{"checkForLuaFile", TYPED}, {"activateSocialUI", TYPED}, {"activateSocialUIAtProfile", TYPED}, {"deactivateSocialUI", TYPED},
	{"postHighscore", TYPED}, {"unlockAchievement", TYPED}, {"showSocialSplash", TYPED}, {"isSocialSplashShowing", TYPED},
	{"isSocialUIShowing", TYPED}, {"userEnabledSocial", TYPED}, {"avoidSocialBackgroundActivity", TYPED}, {"initGameCenter", TYPED},
	{"getLeaderboardScoresForPlayers", TYPED}, {"getLeaderboardScoresForRange", TYPED}, {"showLeaderboards", TYPED}, {"showAchievements", TYPED},
	{"showAdvertisement", TYPED}, {"hideAdvertisement", TYPED}, {"showVideoAdvertisement", TYPED}, {"requestVideoAd", TYPED},
	{"requestAndShowVideo", TYPED}, {"requestAd", TYPED}, {"logAnalyticsEvent", TYPED}, {"logAnalyticsEventWithParam", TYPED},
	{"logAnalyticsEventWithParams", TYPED}, {"createNelmaNews", TYPED}, {"destroyNelmaNews", TYPED}, {"loadNelmaNewsContent", TYPED},
	{"reloadNelmaNewsContent", TYPED}, {"showNelmaNews", TYPED}, {"hideNelmaNews", TYPED}, {"getAngle", TYPED},
	{"getIntersectingObjects", STACK}, {"getRayCastedObjects", STACK}, {"checkJointLimits", TYPED}, {"getWorldPoint", STACK},
	{"getLocalPoint", STACK}, {"setComboSprites", STACK}, {"printGlobals", TYPED}, {"setGameParameters", STACK},
	{"setLayerOffSet", STACK}, {"loadLuaFileToObject", STACK},
};

TEST_F(GameLuaLifecycle, RegistersThe118ScriptMethodsWithTheirKinds)
{
	lua_State* interpreter = lua->interpreter();
	// Puts the world's table on top of the stack; every field lookup below reads it at index -1,
	// and the pop after the loop removes it.
	lua::LuaState::pushTable(interpreter, world.ptr());
	// STACK bindings are told apart by their C function being exactly this dispatcher; a TYPED
	// binding must be some other C function.
	const lua_CFunction stackDispatch = &lua::LuaStateMethodDispatcher<GameLua>::dispatch;
	int stackMethods = 0;
	for (const ScriptMethod& method : SCRIPT_METHODS)
	{
		lua_getfield(interpreter, -1, method.name);
		// Asserting stops this test at the first name that is missing or not a C function, before
		// its pointer is compared.
		ASSERT_TRUE(lua_iscfunction(interpreter, -1)) << method.name;
		EXPECT_EQ(method.kind == STACK, lua_tocfunction(interpreter, -1) == stackDispatch) << method.name;
		stackMethods += method.kind == STACK;
		// Popping each field keeps the world table at -1 for the next lookup.
		lua_pop(interpreter, 1);
	}
	lua_pop(interpreter, 1);
	// Counts the STACK rows: createJoint, createJoints, setJointParameters, setRenderState,
	// saveLuaFile, the two object queries, the two point conversions, setComboSprites,
	// setGameParameters, setLayerOffSet and loadLuaFileToObject.
	EXPECT_EQ(13, stackMethods);
	// Counts every function-valued field from the script side, so a binding added to the world
	// without a row here makes this fail.
	EXPECT_EQ(118, number("(function() local n = 0 for _, v in pairs(world) do if type(v) == 'function' then n = n + 1 end end return n end)()"));
}

// Each component is clamped to 0..255 and truncated: (300, -5, 128.7) gives FF, 00, 80; NaN and
// -inf give 0 and 255.9 gives 255, so 0x00FF00.
TEST_F(GameLuaLifecycle, BackgroundColourComponentsAreClampedAndTruncated)
{
	const struct
	{
		const char* call;
		unsigned int colour;
	} cases[] = {
		{"world.setBGColor(300, -5, 128.7)", 0xFF0080},
		{"world.setBGColor(18, 52, 86)", 0x123456},
		{"world.setBGColor(0/0, 255.9, -1/0)", 0x00FF00},
	};
	for (const auto& c : cases)
	{
		run(c.call);
		EXPECT_EQ(c.colour, world->getBGColor()) << c.call;
	}
}

TEST_F(GameLuaLifecycle, WindowMethodsReachTheOperatingSystemInterface)
{
	// The fractional sizes reach the OS as 800 and 600, and turning the game on forbids sleep
	// until it is turned off again.
	run("world.setResolution(800.9, 600.2) world.setFullScreenMode(true) world.captureMouse(true) world.setGameOn(true)");
	EXPECT_EQ(800, os.resolutionWidth);
	EXPECT_EQ(600, os.resolutionHeight);
	EXPECT_FALSE(os.sleepAllowed);
	EXPECT_TRUE(boolean("world.isInFullScreenMode() and world.isMouseCaptured()"));
	run("world.setGameOn(false)");
	EXPECT_TRUE(os.sleepAllowed);
}

TEST_F(GameLuaLifecycle, ServicesThatAreNotThereAnswerFalse)
{
	EXPECT_FALSE(boolean("world.doesMouseClickSetsTouchCount() or world.checkDirectory('x') or world.isSocialSplashShowing() "
		"or world.isSocialUIShowing() or world.userEnabledSocial()"));
	// Storing the result before enabling shows that physics starts disabled.
	run("world.physicsOn = world.isPhysicsEnabled() world.setPhysicsEnabled(true)");
	EXPECT_TRUE(boolean("world.physicsOn == false and world.isPhysicsEnabled()"));
}

TEST_F(GameLuaLifecycle, ThrowExceptionFailsTheScriptWithAnEmptyMessage)
{
	try
	{
		// The script's message is not passed on; the exception caught carries an empty message.
		run("world.throwException('not used')");
		FAIL() << "nothing thrown";
	}
	catch (const lang::Exception& e)
	{
		EXPECT_EQ(std::string(""), e.getMessage().format().c_str());
	}
}

TEST_F(GameLuaLifecycle, PrintGlobalsNamesTheEntriesThatAreNotFunctions)
{
	// A numeric key is logged as a number rather than a name; settings is listed though no script
	// set it, and function fields such as print are left out.
	run("world.level = 3 world[7] = 'seven'");
	const Output output = capture([&] { world->printGlobals(); });
	EXPECT_NE(std::string::npos, output.debug.find("Name: level\n"));
	EXPECT_NE(std::string::npos, output.debug.find("Name: settings\n"));
	EXPECT_NE(std::string::npos, output.debug.find("Number: 7.000000\n"));
	EXPECT_EQ(std::string::npos, output.debug.find("Name: print\n"));
}

TEST_F(GameLuaLifecycle, ActivationReachesTheScriptsOnlyOnceTheGameLogicIsCompiled)
{
	run("calls = '' function world.gamePaused() calls = calls .. 'paused ' end "
		"function world.gameResumed() calls = calls .. 'resumed ' end");
	// Before gamelogic.lua is compiled, neither activation reaches the script callbacks, so calls
	// stays empty.
	world->activate(true);
	world->activate(false);
	EXPECT_EQ("", text("calls"));

	files.ship("gamelogic.lua", "function updateValues() end");
	world->compile(files.dataFile("gamelogic.lua").c_str());
	// After compiling, deactivation then activation call gamePaused then gameResumed in that
	// order.
	world->activate(false);
	world->activate(true);
	EXPECT_EQ("paused resumed ", text("calls"));
}

TEST_F(GameLuaLifecycle, StartUpAssetsAreCreatedWithoutAnAudioOutput)
{
	// The precondition that no audio output exists; createStartUpAssets must still run.
	ASSERT_EQ(nullptr, res->getResources()->getAudioOutput());
	run("function world.createStartUpAssets() assetsCreated = true end");
	world->createAssets();
	EXPECT_TRUE(boolean("assetsCreated"));
}

TEST_F(GameLuaLifecycle, SettingsAreSavedOnExitDeactivationAndRelease)
{
	const std::string settings = files.documentsFile("settings.lua");
	const struct
	{
		const char* name;
		std::function<void()> event;
	} events[] = {
		{"requestExit", [&] { run("world.requestExit()"); }},
		{"deactivation", [&] { world->activate(false); }},
		{"release", [&] { world = nullptr; }},
	};
	// Release must stay last: it nulls the world, and later events would have none to act on.
	for (const auto& e : events)
	{
		// The file is removed first, so finding this event's name in it proves this event wrote
		// it.
		std::filesystem::remove(settings);
		run(std::string("world.settings.savedOn = '") + e.name + "'");
		e.event();
		// The settings file is enciphered with the save key and must be deciphered before
		// searching it.
		EXPECT_NE(std::string::npos, WorldFiles::decipher(FileKeys::saveKey(), iotest::readFile(settings)).find(e.name)) << e.name;
	}
	// Set by the requestExit event earlier in the loop, which asks for a quit with exit code 0.
	EXPECT_TRUE(app.quitRequested());
	EXPECT_EQ(0, app.exitCode());
}

TEST_F(GameLuaLifecycle, AFailingSaveOnReleaseIsReportedNotThrown)
{
	// Points saving at a directory that does not exist, so opening settings.lua on release fails.
	io::AppDataOutputStream::setRootPath(files.documentsFile("missing/directory").c_str());
	const Output output = capture([&] { world = nullptr; });
	// The reason on the same line.
	const std::string reason = "Unable to save lua file settings.lua: Failed to open " + files.documentsFile("missing/directory/settings.lua") +
		" for writing: No such file or directory\n";
	EXPECT_NE(std::string::npos, output.debug.find(reason)) << output.debug;
	// The failure is written to the debug log only; nothing reaching standard output marks it as
	// an exception.
	EXPECT_EQ(std::string::npos, output.standard.find("EXCEPTION")) << output.standard;
}

} // namespace
