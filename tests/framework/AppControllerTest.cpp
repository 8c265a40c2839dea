/*
 * Drives AppController through launch, activation, update, resignation and termination, and checks
 * each step through three things: the entries TestGame appends to its shared log, the state of a
 * headless platform::Application, and the frame times the game records. Most tests take their
 * options from headlessOptions, which puts the documents in a temporary folder and can write an
 * input script of frame-numbered events. The LaunchedController fixture performs the launch by
 * hand. The AppControllerRun tests instead let Application::run or framework::runApplication drive
 * the loop from options or a command line. The log, the frame times and the notification listeners
 * outlive a test, so tests that count them clear them before they act.
 */
#include "app/TestGame.h"
#include <framework/AppController.h>
#include <framework/IphoneOSInterface.h>
#include <framework/MyEAGLViewController.h>
#include <hgr/Globals.h>
#include <io/AppDataInputStream.h>
#include <lang/Debug.h>
#include <pf/LocalNotificationListener.h>
#include <pf/LocalNotificationsImpl.h>
#include <platform/Application.h>
#include <support/TemporaryDirectory.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>
#include <unistd.h>

using platform::Application;

namespace
{

// The test program's documents and script, removed when it ends.
const testsupport::TemporaryDirectory& testDirectory()
{
	static const testsupport::TemporaryDirectory directory;
	return directory;
}

platform::LaunchOptions headlessOptions(int frames = 0, const std::string& script = "")
{
	platform::LaunchOptions options;
	options.headless = true;
	options.frames = frames;
	options.documentsDirectory = testDirectory().file("documents");
	options.dataDirectory = "/opt/game";
	if (!script.empty())
	{
		options.script = testDirectory().file("script.txt");
		std::ofstream(options.script) << script;
	}
	return options;
}

int count(const std::string& entry)
{
	// Only whole entries equal to the argument count, so "update 3" is not matched by any other
	// update entry.
	return static_cast<int>(std::count(TestGame::log().begin(), TestGame::log().end(), entry));
}

// A launched controller driven by hand, without the platform's loop.
struct LaunchedController : testing::Test
{
	LaunchedController() :
		application(Application::create(headlessOptions())),
		controller(*application)
	{
		// The log is cleared after the application exists and before the launch, so the fixture's
		// log holds only what the two launch calls add.
		TestGame::log().clear();
		controller.didFinishLaunching();
		controller.didBecomeActive();
	}

	std::unique_ptr<Application> application;
	AppController controller;
};

} // namespace

TEST(AppController, FrameIntervalFollowsTheFrameRate)
{
	// Each pair is a frame rate and the interval expected for it. The intervals are 60 divided by
	// the rate in whole numbers, e.g. 60 / 20 = 3 and 60 / 120 = 0, while a zero or negative rate
	// gives 1.
	const std::pair<int, int> cases[] = {{60, 1}, {30, 2}, {20, 3}, {0, 1}, {-5, 1}, {120, 0}};
	for (const auto& c : cases)
		EXPECT_EQ(c.second, AppController::frameIntervalFor(c.first)) << c.first;
}

TEST(AppController, FrameTimeIsClampedToATenthOfASecond)
{
	// The arguments are microsecond stamps: 1250000 - 1000000 = 250000 µs is 0.25 s, clamped to
	// 0.1 s, and 16667 µs is about 1/60 s.
	EXPECT_FLOAT_EQ(0.1f, AppController::frameTime(1000000, 1250000));
	// An end stamp before the start stamp gives 0 rather than a negative time.
	EXPECT_FLOAT_EQ(0.0f, AppController::frameTime(1250000, 1000000));
	EXPECT_NEAR(1 / 60.0, AppController::frameTime(0, 16667), 1e-6);
}

TEST(AppController, VersionsCompareNumerically)
{
	// Parts compare as numbers, so "3.10" beats "3.9", and a missing part counts as zero, so "4"
	// equals "4.0".
	EXPECT_EQ(0, AppController::compareVersions("3.1", "3.1"));
	EXPECT_EQ(-1, AppController::compareVersions("3.0", "3.1"));
	EXPECT_EQ(1, AppController::compareVersions("3.10", "3.9"));
	EXPECT_EQ(1, AppController::compareVersions("6.1.0", "3.1"));
	EXPECT_EQ(0, AppController::compareVersions("4", "4.0"));
}

TEST_F(LaunchedController, LaunchConfiguresBeforeTheViewAndInitsAfterTheDevice)
{
	// configure comes before the view and device resources exist, and activation reaches the game
	// before its audio.
	EXPECT_EQ((std::vector<std::string>{"configure", "init view device resources", "activate true", "activateAudio true"}), TestGame::log());
	EXPECT_EQ(Application::LANDSCAPE_RIGHT, application->statusBarOrientation());
	EXPECT_TRUE(application->statusBarHidden());
	EXPECT_FALSE(application->audioSession().isActive());
	EXPECT_NEAR(1 / 30.0, application->accelerometerInterval(), 1e-6);
	// The context's orientation 1 goes with the LANDSCAPE_RIGHT status bar the launch chose.
	EXPECT_EQ(1, controller.context()->orientation());
	EXPECT_STREQ(testDirectory().file("documents").c_str(), io::AppDataInputStream::rootPath().c_str());
	EXPECT_STREQ("/opt/game", controller.os()->getDefaultDataPath().c_str());
	EXPECT_TRUE(controller.useDisplayLink());
	EXPECT_TRUE(controller.updating());
}

TEST_F(LaunchedController, ReentrantAndLateUpdatesAreIgnored)
{
	controller.update();
	EXPECT_EQ(1, count("update 3"));
	// Each direct call to update adds exactly one "update 3", whatever pressing R sets going
	// inside the game.
	controller.getViewController()->key("R", true);
	controller.update();
	EXPECT_EQ(2, count("update 3"));
	controller.willResignActive();
	// After willResignActive an update logs nothing, and the resignation itself deactivates the
	// game exactly once.
	controller.update();
	EXPECT_EQ(2, count("update 3"));
	EXPECT_EQ(1, count("activate false"));
}

TEST_F(LaunchedController, StopFlagSurvivesPauseAndResume)
{
	// The stop flag set through the OS interface outlasts a resign and activate cycle; only
	// startUpdate clears it.
	controller.os()->stopUpdate();
	EXPECT_FALSE(controller.updating());
	controller.willResignActive();
	controller.didBecomeActive();
	EXPECT_FALSE(controller.updating());
	controller.os()->startUpdate();
	EXPECT_TRUE(controller.updating());

	// Started while inactive: only the flag clears, the loop waits for the activation.
	controller.os()->stopUpdate();
	controller.willResignActive();
	controller.os()->startUpdate();
	EXPECT_FALSE(controller.updating());
	controller.didBecomeActive();
	EXPECT_TRUE(controller.updating());
}

TEST_F(LaunchedController, StoppingFromInsideUpdateIsSafe)
{
	// The S key makes the game stop updates from within its own update; the flag holds once update
	// returns, and startUpdate still restarts the loop.
	controller.getViewController()->key("S", true);
	controller.update();
	EXPECT_FALSE(controller.updating());
	controller.os()->startUpdate();
	EXPECT_TRUE(controller.updating());
}

TEST_F(LaunchedController, OrientationChangesOnlyWhenItDiffers)
{
	framework::IphoneOSInterface& os = *controller.os();
	// Setting the orientation the launch already chose logs no change; ORIENTATION_270 logs one
	// change, turns the status bar to LANDSCAPE_LEFT and sets the context to 3.
	os.setOrientation(gr::Context::ORIENTATION_90);
	EXPECT_EQ(0, count("orientationChanged"));
	os.setOrientation(gr::Context::ORIENTATION_270);
	EXPECT_EQ(1, count("orientationChanged"));
	EXPECT_EQ(Application::LANDSCAPE_LEFT, application->statusBarOrientation());
	EXPECT_EQ(3, controller.context()->orientation());

	// allowSleep(false) disables the idle timer and allowSleep(true) enables it again.
	os.allowSleep(false);
	EXPECT_TRUE(application->idleTimerDisabled());
	os.allowSleep(true);
	EXPECT_FALSE(application->idleTimerDisabled());
	EXPECT_TRUE(os.isFullscreen());
	EXPECT_FALSE(os.isSilentProfile());
}

TEST(AppController, OrientationBeforeTheDeviceExistsStillTurnsTheStatusBar)
{
	// didFinishLaunching is never called here, so no device exists when the orientation is set,
	// yet the status bar still turns.
	auto application = Application::create(headlessOptions());
	AppController controller(*application);
	framework::IphoneOSInterface os(&controller);
	os.setOrientation(gr::Context::ORIENTATION_270);
	EXPECT_EQ(Application::LANDSCAPE_LEFT, application->statusBarOrientation());
}

TEST_F(LaunchedController, ResolutionResetsTheDeviceWithOrWithoutAnApplication)
{
	// The application is deleted first, so the device reset runs with no game present.
	framework::App::deleteApp();
	controller.os()->setResolution(1024, 768);
	// Orientation 1 turns the new 1024 x 768 back buffer into a 768 x 1024 screen.
	EXPECT_EQ(768, controller.context()->viewport().right);
	EXPECT_EQ(1024, controller.context()->viewport().bottom);
}

TEST_F(LaunchedController, WithoutAnApplicationTheLoopRunsIdleAndTerminationReleasesTheDevice)
{
	framework::App::deleteApp();
	TestGame::log().clear();
	// With no application, resigning and activating still stop and start the loop, and an update
	// logs nothing.
	controller.willResignActive();
	EXPECT_FALSE(controller.updating());
	controller.didBecomeActive();
	EXPECT_TRUE(controller.updating());
	controller.update();
	EXPECT_TRUE(TestGame::log().empty());
	controller.willTerminate();
	// willTerminate leaves no hgr::Globals behind.
	EXPECT_EQ(nullptr, hgr::Globals::get());
}

TEST(AppController, LaunchLogsTheNotificationItWasLaunchedFrom)
{
	// The same launch notification is tried on system version 4.0 and on 3.2.
	for (const char* version : {"4.0", "3.2"})
	{
		platform::LaunchOptions options = headlessOptions();
		options.systemVersion = version;
		options.launchNotification = platform::LocalNotification();
		options.launchNotification->alertBody = "Come back";
		auto application = Application::create(options);
		AppController controller(*application);
		// Debug output is on only while stderr is captured, so the following tests run with it
		// off.
		lang::Debug::setEnabled(true);
		testing::internal::CaptureStderr();
		controller.didFinishLaunching();
		const std::string log = testing::internal::GetCapturedStderr();
		lang::Debug::setEnabled(false);
		const size_t launching = log.find("UIApplication launching with options...\n");
		const size_t notification = log.find("Received Notification while launching: Come back\n");
		ASSERT_NE(std::string::npos, launching) << version;
		// On 4.0 the notification line comes before the launching line; on 3.2 it is never logged.
		if (std::string(version) == "4.0")
			EXPECT_LT(notification, launching);
		else
			EXPECT_EQ(std::string::npos, notification);
		controller.willTerminate();
	}
}

TEST(AppControllerRun, NotificationsLowerTheBadgeAndPassTheirEventNameOn)
{
	struct Listener : pf::LocalNotificationListener
	{
		std::vector<std::string> events;
		// Collects each event name in the order delivered.
		void onLocalNotification(const lang::String& eventName) override { events.push_back(eventName.c_str()); }
	} listener;
	// The listener is added to the static list directly and removed after the run, before it goes
	// out of scope.
	pf::LocalNotificationsImpl::sm_listeners.add(&listener);
	// The script notifies at frame 2 with the event name dailyBonus and at frame 3 with none. The
	// listener sees only the named event, while both notifications count against the badge of 3.
	auto application = Application::create(headlessOptions(5, "2 notify dailyBonus\n3 notify\n"));
	application->setBadgeNumber(3);
	AppController controller(*application);
	EXPECT_EQ(0, application->run(controller));
	pf::LocalNotificationsImpl::sm_listeners.clear();
	// One for the launch, one for each notification.
	EXPECT_EQ(0, application->badgeNumber());
	EXPECT_EQ(std::vector<std::string>{"dailyBonus"}, listener.events);
}

TEST(AppControllerRun, FirstFrameAfterAResumeMeasuresOnlyItself)
{
	TestGame::log().clear();
	TestGame::frameTimes().clear();
	auto application = Application::create(headlessOptions(45, "3 resign\n40 become\n"));
	AppController controller(*application);
	EXPECT_EQ(0, application->run(controller));
	const std::vector<float>& dt = TestGame::frameTimes();
	// Eight updates: three before the resign and five after the resume. That makes index 3 the
	// first frame after the resume, and it must measure 0 like the first frame of the run.
	ASSERT_EQ(8u, dt.size());
	EXPECT_FLOAT_EQ(0, dt[0]);
	EXPECT_NEAR(1 / 60.0, dt[1], 1e-4);
	EXPECT_FLOAT_EQ(0, dt[3]);
	EXPECT_NEAR(1 / 60.0, dt[4], 1e-4);
}

TEST(AppControllerRun, QuitAndFailureLeaveThroughTheTerminationSequence)
{
	struct Case
	{
		const char* key;
		int exitCode;
		int updates;
	};
	// K fails outside a frame, in the key handler.
	for (const Case c : {Case{"ESCAPE", 0, 3}, Case{"T", AppController::EXIT_GAME_FAILED, 3}, Case{"K", AppController::EXIT_GAME_FAILED, 2}})
	{
		TestGame::log().clear();
		// The key goes down at frame 2. ESCAPE quits and T fails after three updates, while K
		// fails in the key handler after only two.
		const platform::LaunchOptions options = headlessOptions(100, std::string("2 key down ") + c.key + "\n");
		// Eight entries, matching the count given to runApplication.
		const char* argv[] = {"game", "--headless", "--frames", "100", "--script", options.script.c_str(),
			"--documents", options.documentsDirectory.c_str()};
		testing::internal::CaptureStderr();
		EXPECT_EQ(c.exitCode, framework::runApplication(8, const_cast<char**>(argv))) << c.key;
		// The game's failure text must reach stderr exactly when the exit code is nonzero.
		const bool failureLogged = testing::internal::GetCapturedStderr().find("Exception from game: Test failure 7\n") != std::string::npos;
		EXPECT_EQ(c.exitCode != 0, failureLogged) << c.key;
		EXPECT_EQ(c.updates, count("update 3")) << c.key;
		// Deactivated, then destroyed: the application had its chance to save.
		const auto& log = TestGame::log();
		ASSERT_GE(log.size(), 2u);
		EXPECT_EQ("activateAudio false", log[log.size() - 2]) << c.key;
		EXPECT_EQ("destroyed", log.back()) << c.key;
		// After runApplication returns, neither the application nor the graphics globals remain.
		EXPECT_FALSE(framework::App::initialized());
		EXPECT_EQ(nullptr, hgr::Globals::get());
	}
}

TEST(AppControllerRun, OldSystemsUpdateAtEveryRefreshOfTheRealLoop)
{
	TestGame::log().clear();
	const platform::LaunchOptions options = headlessOptions();
	// System version 3.0 switches off the display link, as the last test shows, so updates come
	// from the loop that asks the main thread.
	const char* argv[] = {"game", "--headless", "--system-version", "3.0", "--frames", "100",
		"--documents", options.documentsDirectory.c_str()};
	EXPECT_EQ(0, framework::runApplication(8, const_cast<char**>(argv)));
	// The loop thread may not have posted its first request by the first refresh.
	EXPECT_GE(count("update 3"), 99);
	EXPECT_LE(count("update 3"), 100);
}

TEST(AppControllerRun, HelpShowsTheOptionsAndRunsNothing)
{
	TestGame::log().clear();
	const char* argv[] = {"game", "--help"};
	testing::internal::CaptureStdout();
	// --help prints exactly the usage text, returns 0 and never starts the game.
	EXPECT_EQ(0, framework::runApplication(2, const_cast<char**>(argv)));
	EXPECT_EQ(platform::LaunchOptions::usage("game"), testing::internal::GetCapturedStdout());
	EXPECT_TRUE(TestGame::log().empty());
}

// An input script or a data directory that cannot be opened stops the run before anything
// starts, as a command line that cannot be understood does; a folder is no script, a file no
// data directory, and neither a file nor a path through one a documents directory.
TEST(AppControllerRun, AnInputScriptOrDataDirectoryThatCannotBeOpenedStopsTheRunWithTheReason)
{
	const std::string absentScript = testDirectory().file("absent.script");
	const std::string absentData = testDirectory().file("absent-data");
	// A real file made by headlessOptions, used where a directory is expected.
	const std::string script = headlessOptions(5, "1 wheel 1\n").script;
	const struct
	{
		const char* option;
		std::string path;
		std::string message;
	} cases[] = {
		{"--script", absentScript, "Can't read input script " + absentScript + ": No such file or directory"},
		{"--script", testDirectory().path(), "Can't read input script " + testDirectory().path() + ": Is a directory"},
		{"--data", absentData, "The data directory " + absentData + " is missing: No such file or directory"},
		{"--data", script, "The data directory " + script + " cannot be opened: Not a directory"},
		{"--documents", script, "The documents directory " + script + " cannot be opened: Not a directory"},
		{"--documents", script + "/saves", "The documents directory " + script + "/saves cannot be opened: Not a directory"},
	};
	for (const auto& c : cases)
	{
		TestGame::log().clear();
		const char* argv[] = {"game", "--headless", "--frames", "5", c.option, c.path.c_str()};
		testing::internal::CaptureStderr();
		// Each bad path makes runApplication return 2 and print only its message and a newline,
		// and the game logs nothing.
		EXPECT_EQ(2, framework::runApplication(6, const_cast<char**>(argv))) << c.path;
		EXPECT_EQ(c.message + "\n", testing::internal::GetCapturedStderr());
		EXPECT_TRUE(TestGame::log().empty()) << c.path;
	}
}

TEST(AppControllerRun, OldSystemsRunTheLoopOnAThreadThatAsksTheMainThread)
{
	TestGame::log().clear();
	platform::LaunchOptions options = headlessOptions();
	options.systemVersion = "3.0";
	auto application = Application::create(options);
	AppController controller(*application);
	controller.didFinishLaunching();
	controller.didBecomeActive();
	// System version 3.0 runs without the display link.
	EXPECT_FALSE(controller.useDisplayLink());
	// However long the loop's thread takes on a loaded machine: a loop that never asks ends at the
	// test's time-out.
	while (count("update 3") < 3)
	{
		// Posted requests run only when the test drains the main queue here, so updates advance
		// only at this call.
		application->mainQueue().runPending();
		std::this_thread::sleep_for(std::chrono::microseconds(100));
	}
	controller.willResignActive();
	EXPECT_FALSE(controller.updating());
	const int updates = count("update 3");
	// Requests still pending after the resign add no updates when they run.
	application->mainQueue().runPending();
	EXPECT_EQ(updates, count("update 3"));
	controller.willTerminate();
	EXPECT_EQ("destroyed", TestGame::log().back());
}
