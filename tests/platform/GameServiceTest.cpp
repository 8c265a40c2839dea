/*
 * Tests a game service that answers sign-in and queries later, from the application's main queue,
 * and keeps scores and achievement progress in one file per test process. Each service a test
 * makes shares that file, so a service made after another one was destroyed acts as a restart and
 * reads what the earlier one wrote. signedIn makes a service whose sign-in succeeds and runs the
 * queue, so the service is authenticated when it is returned. Leaderboard and achievement screens
 * are alerts, closed by tapping a button.
 */
#include <platform/Application.h>
#include <platform/GameService.h>
#include <platform/HeadlessApplication.h>
#include <support/AlertTaps.h>
#include <support/TemporaryDirectory.h>
#include <gtest/gtest.h>
#include <cstdio>
#include <unistd.h>

using namespace platform;

namespace
{

class GameServiceTest : public testing::Test
{
protected:
	GameServiceTest()
	{
		LaunchOptions options;
		options.headless = true;
		application = Application::create(options);
		// Named per process: test cases run in parallel processes.
		path = testing::TempDir() + "/game-service-" + std::to_string(getpid()) + ".txt";
		// Clears a file left by an earlier run, so each test starts with no scores.
		std::remove(path.c_str());
	}
	~GameServiceTest() override { std::remove(path.c_str()); }

	std::unique_ptr<GameService> signedIn(const std::string& alias)
	{
		// Every service gets the same path, so scores outlive the service that reported them.
		auto service = std::make_unique<GameService>(*application, path, alias, GameService::SignIn::Succeeds);
		service->authenticate(nullptr);
		// The answer to authenticate is only queued; running the queue completes the sign-in
		// before the service is handed out.
		application->mainQueue().runPending();
		return service;
	}

	std::unique_ptr<Application> application;
	std::string path;
};

} // namespace

TEST_F(GameServiceTest, SignInAnswersLaterOnTheMainQueue)
{
	struct Case
	{
		GameService::SignIn signIn;
		GameServiceError error;
	};
	for (const Case c : {Case{GameService::SignIn::Succeeds, GameServiceError::None},
			 Case{GameService::SignIn::Cancelled, GameServiceError::Cancelled},
			 Case{GameService::SignIn::Unsupported, GameServiceError::NotSupported}})
	{
		GameService service(*application, path, "Ann", c.signIn);
		std::vector<std::string> log;
		service.setAuthenticationObserver([&](bool on) { log.push_back(on ? "on" : "off"); });
		// Reported before sign-in, this score is refused with NotAuthenticated, and its answer is
		// queued ahead of the authentication answer.
		service.reportScore("board", 5, [&](GameServiceError e) { log.push_back(e == GameServiceError::NotAuthenticated ? "refused" : "?"); });
		service.authenticate([&](GameServiceError e) { log.push_back(e == c.error ? "answered" : "wrong"); });
		// Nothing is answered during the calls themselves.
		EXPECT_TRUE(log.empty());
		application->mainQueue().runPending();
		const bool ok = c.error == GameServiceError::None;
		// A successful sign-in tells the observer "on" after the authenticate callback has run.
		EXPECT_EQ(ok ? std::vector<std::string>({"refused", "answered", "on"}) : std::vector<std::string>({"refused", "answered"}), log);
		EXPECT_EQ(ok, service.authenticated());
		EXPECT_EQ(ok ? GameService::playerIDOf("Ann") : "", service.playerID());
		service.signOut();
		application->mainQueue().runPending();
		// After a failed sign-in, signing out tells the observer nothing, so "answered" is still
		// the last entry.
		EXPECT_EQ(ok ? "off" : "answered", log.back());
		EXPECT_FALSE(service.authenticated());
	}
	EXPECT_NE(GameService::playerIDOf("Ann"), GameService::playerIDOf("Bob"));
}

TEST_F(GameServiceTest, LeaderboardsKeepEachPlayersBestAcrossRestarts)
{
	{
		auto ann = signedIn("Ann");
		ann->reportScore("stars", 300, nullptr);
		// The lower score does not replace Ann's best of 300.
		ann->reportScore("stars", 100, nullptr);
	}
	{
		auto bob = signedIn("Bob");
		bob->reportScore("stars", 300, nullptr);
		bob->reportScore("time", 7, nullptr);
	}
	auto cid = signedIn("Cid");
	cid->reportScore("stars", 500, nullptr);
	// Only "time" and "coins" are declared with titles; "stars" has scores but no declaration.
	cid->declareLeaderboards({{"time", "Fastest"}, {"coins", "Coins"}});
	application->mainQueue().runPending();

	auto restarted = signedIn("Ann");
	LeaderboardPage page;
	// With Cid at 500 and Ann and Bob tied at 300, a page starting at rank 2 holds Ann at rank 2
	// and Bob after her. maxRange counts all three players.
	restarted->loadScores("stars", 2, 5, [&](GameServiceError e, const LeaderboardPage& p) {
		EXPECT_EQ(GameServiceError::None, e);
		page = p;
	});
	std::vector<LeaderboardInfo> boards;
	cid->loadLeaderboards([&](GameServiceError, const std::vector<LeaderboardInfo>& b) { boards = b; });
	application->mainQueue().runPending();
	EXPECT_EQ(3, page.maxRange);
	// Equal values rank in the order they were reached.
	ASSERT_EQ(2u, page.entries.size());
	EXPECT_EQ("Ann", page.entries[0].alias);
	EXPECT_EQ(2, page.entries[0].rank);
	EXPECT_EQ(300, page.entries[0].value);
	EXPECT_EQ("Bob", page.entries[1].alias);
	EXPECT_EQ(restarted->playerID(), page.localPlayer.playerID);
	EXPECT_EQ(2, page.localPlayer.rank);
	// Declared boards come first in the order given, then "stars", which has no title of its own
	// and is titled by its id.
	ASSERT_EQ(3u, boards.size());
	EXPECT_EQ("Fastest", boards[0].title);
	EXPECT_EQ("coins", boards[1].id);
	EXPECT_EQ("stars", boards[2].title);
}

TEST_F(GameServiceTest, AchievementProgressNeverGoesBack)
{
	{
		auto ann = signedIn("Ann");
		// 20 does not lower the 40 already reached, and 250 is held to 100.
		for (double percent : {40.0, 20.0, 250.0})
			ann->reportAchievement("first-win", percent, nullptr);
		ann->reportAchievement("all-stars", 30, nullptr);
		// Bob's progress is kept apart from Ann's, so Ann still reads 30 for "all-stars".
		signedIn("Bob")->reportAchievement("all-stars", 90, nullptr);
	}
	auto ann = signedIn("Ann");
	std::vector<GameAchievement> progress;
	ann->loadAchievements([&](GameServiceError, const std::vector<GameAchievement>& p) { progress = p; });
	application->mainQueue().runPending();
	ASSERT_EQ(2u, progress.size());
	EXPECT_EQ("first-win", progress[0].id);
	EXPECT_EQ(100, progress[0].percent);
	EXPECT_TRUE(progress[0].completed());
	EXPECT_EQ(30, progress[1].percent);
	EXPECT_FALSE(progress[1].completed());
}

TEST_F(GameServiceTest, ScreensAreShownAndClosedAndPendingAnswersDieWithTheService)
{
	auto ann = signedIn("Ann");
	// The last field marks "secret" as hidden. It is never reported, so the screen leaves it out.
	// "nearly" has no text for when it is earned.
	ann->declareAchievements({{"first-win", "First win", "Won a level", "Win a level", false},
		{"all-stars", "All stars", "Earned every star", "Earn every star", false},
		{"first-loss", "First loss", "Lost a level", "Lose a level", false},
		{"nearly", "Nearly", "", "Come close", false},
		{"secret", "Secret", "Found it", "Find it", true}});
	ann->reportScore("stars", 42, nullptr);
	ann->reportScore("coins", 7, nullptr);
	ann->reportAchievement("first-win", 100, nullptr);
	ann->reportAchievement("all-stars", 40, nullptr);
	// 99.6 is shown below the whole, as 99% rather than 100%, because it is not earned.
	ann->reportAchievement("nearly", 99.6, nullptr);
	int closed = 0;
	// Both screens are asked for together and are shown one after the other.
	ann->showLeaderboards([&](GameServiceError e) { closed += e == GameServiceError::None; });
	ann->showAchievements([&](GameServiceError e) { closed += e == GameServiceError::None; });
	// Each screen stays up until it is closed, one after the other.
	application->mainQueue().runPending();
	EXPECT_EQ(0, closed);
	for (int screen = 1; screen <= 2; ++screen)
	{
		// Tapping the first button closes the screen that is up and lets the next one show.
		ASSERT_TRUE(testsupport::tapAlertButton(*application, 0));
		application->mainQueue().runPending();
		EXPECT_EQ(screen, closed);
	}
	// The cast relies on a headless launch making a HeadlessApplication.
	const auto& alerts = static_cast<HeadlessApplication&>(*application).shownAlerts();
	ASSERT_EQ(2u, alerts.size());
	// Each board is set apart from the one above it.
	EXPECT_EQ("stars\n1. Ann  42\n\ncoins\n1. Ann  7\n", alerts[0].message);
	// Each achievement is named with how far the player is, short of the whole until it is earned,
	// over what it asks; a hidden achievement stays hidden until the player has made progress on it.
	EXPECT_EQ("First win: earned\nWin a level\n\nAll stars: 40% done\nEarn every star\n\nFirst loss: 0% done\nLose a level\n\n"
		"Nearly: 99% done\nCome close\n", alerts[1].message);

	bool answered = false;
	ann->loadAchievements([&](GameServiceError, const std::vector<GameAchievement>&) { answered = true; });
	// Destroying the service with a load still queued means its callback never runs.
	ann.reset();
	application->mainQueue().runPending();
	EXPECT_FALSE(answered);
}

TEST_F(GameServiceTest, ApplicationMakesItsServiceFromTheLaunchOptions)
{
	// The fixture's application is released before another one is created in its place.
	application.reset();
	const testsupport::TemporaryDirectory library;
	LaunchOptions options;
	options.headless = true;
	options.libraryDirectory = library.path();
	// "off" makes a service that refuses every sign-in as NotSupported.
	options.gameService = "off";
	application = Application::create(options);
	GameService& service = application->gameService();
	EXPECT_EQ(&service, &application->gameService());
	GameServiceError error = GameServiceError::None;
	service.authenticate([&](GameServiceError e) { error = e; });
	application->mainQueue().runPending();
	EXPECT_EQ(GameServiceError::NotSupported, error);
	// Gone before its library directory.
	application.reset();
}
