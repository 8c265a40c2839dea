#include "AgentTestSupport.h"
#include "support/LoopbackHttpServer.h"
#include <agent/AnalyticsAdAppStoreConnectionDelegate.h>
#include <agent/AnalyticsHeartBeater.h>
#include <agent/AnalyticsUtil.h>
#include <platform/Application.h>
#include <platform/ApplicationDelegate.h>
#include <platform/BackgroundThreads.h>
#include <platform/HttpFetch.h>
#include <platform/NotificationCenter.h>
#include <world/GameAnalytics.h>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <unistd.h>

TEST(AnalyticsUtil, OrientationsAndNumbers)
{
	EXPECT_TRUE(AnalyticsUtil::canvasInLandscapeLeft("LANDSCAPELEFT"));
	EXPECT_TRUE(AnalyticsUtil::canvasInLandscapeRight("landscapeRight"));
	EXPECT_FALSE(AnalyticsUtil::canvasInLandscape("landscape"));
	EXPECT_FALSE(AnalyticsUtil::canvasInLandscape(std::string("landscapeLeft\0up", 16)));
	EXPECT_EQ(480.0f, AnalyticsUtil::screenBounds("landscapeLeft").width);
	EXPECT_EQ(480.0f, AnalyticsUtil::screenBounds("portrait").height);

	EXPECT_EQ(12.0, AnalyticsUtil::convertStrToNum("12"));
	EXPECT_EQ(-0.5, AnalyticsUtil::convertStrToNum("-0.5"));
	for (const char* text : {"abc", "", "12abc", "1.2.3", "-", " 12"})
		EXPECT_FALSE(AnalyticsUtil::convertStrToNum(text).has_value()) << text;
}

namespace
{

// Starts the heartbeat twice at launch and counts its beats.
class HeartBeatDelegate : public platform::ApplicationDelegate
{
public:
	void didFinishLaunching() override
	{
		first = AnalyticsHeartBeater::createAndStartInstance(1.0);
		second = AnalyticsHeartBeater::createAndStartInstance(0.25);
		interval = second->interval();
	}
	void didBecomeActive() override {}
	void willResignActive() override {}
	void willTerminate() override {}

	AnalyticsHeartBeater* first = nullptr;
	AnalyticsHeartBeater* second = nullptr;
	double interval = 0;
};

} // namespace

TEST(AnalyticsHeartBeater, OneTimerBeatsEverySecondUntilTheApplicationEnds)
{
	int beats = 0;
	platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
	const int token = center.addObserver(AnalyticsHeartBeater::HEARTBEAT_NOTIFICATION, [&](const std::string&) { ++beats; });
	// 200 refreshes of the simulated clock: a little over 3 s.
	auto application = platform::Application::create(headlessOptions(200));
	HeartBeatDelegate delegate;
	application->run(delegate);
	center.removeObserver(token);
	ASSERT_NE(nullptr, delegate.first);
	EXPECT_EQ(delegate.first, delegate.second);
	EXPECT_EQ(1.0, delegate.interval);
	EXPECT_EQ(3, beats);
	EXPECT_EQ(nullptr, AnalyticsHeartBeater::instance());
	application.reset();
	EXPECT_EQ(nullptr, AnalyticsHeartBeater::createAndStartInstance(1.0));
}

namespace
{

// What the child below ends with when exit frees what it frees without a fault.
constexpr int EXIT_CODE = 3;

// Where exit is called from once the heartbeat has beaten: a handler on the main thread (as a
// window system's is, when its display goes), a thread of its own, or a task of the background
// threads, while the main thread runs on.
enum class ExitFrom
{
	HANDLER,
	THREAD,
	BACKGROUND_TASK,
};

class ExitingDelegate : public platform::ApplicationDelegate
{
public:
	explicit ExitingDelegate(ExitFrom from) : m_from(from) {}

	void didFinishLaunching() override
	{
		AnalyticsHeartBeater::createAndStartInstance(0.1);
		platform::NotificationCenter::defaultCenter().addObserver(AnalyticsHeartBeater::HEARTBEAT_NOTIFICATION, [this](const std::string&) {
			if (m_from == ExitFrom::HANDLER)
				std::exit(EXIT_CODE);
			if (m_started)
				return;
			m_started = true;
			if (m_from == ExitFrom::THREAD)
				std::thread([] { std::exit(EXIT_CODE); }).detach();
			else
				platform::BackgroundThreads::shared().run([] { std::exit(EXIT_CODE); });
		});
	}
	void didBecomeActive() override {}
	void willResignActive() override {}
	void willTerminate() override {}

private:
	ExitFrom m_from;
	bool m_started = false;
};

} // namespace

// Exit frees the process-wide objects from whatever thread or handler calls it, in an order that
// no one file sets: each goes once, and none reaches one gone before it (the heartbeat leaving the
// notification center, the background threads waiting for the one that ends the process).
TEST(AnalyticsHeartBeater, AnExitWhileItBeatsFreesEachProcessWideObjectOnce)
{
	for (const ExitFrom from : {ExitFrom::HANDLER, ExitFrom::THREAD, ExitFrom::BACKGROUND_TASK})
	{
		const platform::LaunchOptions options = headlessOptions(1000000);
		EXPECT_EXIT(
			{
				auto application = platform::Application::create(options);
				ExitingDelegate delegate(from);
				application->run(delegate);
				// Only the exit under test ends the child, however long the machine takes to it.
				for (;;)
					pause();
			},
			::testing::ExitedWithCode(EXIT_CODE), "") << static_cast<int>(from);
	}
}

namespace
{

// Answers "/a" with a redirect to "/b", "/b" with one to the store's scheme, "/plain" with a page
// and everything else with 404.
LoopbackHttpServer::Answer redirect(const LoopbackHttpServer::Request& request)
{
	LoopbackHttpServer::Answer answer;
	if (request.path == "/a")
		answer = {302, "", "Location: /b\r\n"};
	else if (request.path == "/b")
		answer = {302, "", "Location: itms-apps://apps.store.example.com/app\r\n"};
	else if (request.path != "/plain")
		answer.status = 404;
	return answer;
}

struct ReferralOutcome
{
	std::vector<int> results;
	std::vector<std::string> opened;
	std::vector<bool> done;
	std::string iTunesURL;
};

ReferralOutcome refer(const std::string& url)
{
	InlineTaskRunner worker;
	ReferralOutcome outcome;
	AnalyticsAdAppStoreConnectionDelegate::Hooks hooks;
	hooks.adImpression = [&](int result) { outcome.results.push_back(result); };
	hooks.done = [&](bool opened) { outcome.done.push_back(opened); };
	hooks.worker = &worker;
	hooks.toMainThread = [](std::function<void()> work) { work(); };
	hooks.openURL = [&](const std::string& link) {
		outcome.opened.push_back(link);
		return true;
	};
	outcome.iTunesURL = AnalyticsAdAppStoreConnectionDelegate::openReferralURL(url, hooks)->iTunesURL();
	return outcome;
}

} // namespace

TEST(AnalyticsAdAppStoreConnectionDelegate, OpensTheAddressOfTheLastRedirect)
{
	LoopbackHttpServer server(redirect);
	const ReferralOutcome chain = refer(server.url("/a"));
	EXPECT_EQ((std::vector<int>{6, 8}), chain.results);
	EXPECT_EQ((std::vector<std::string>{server.url("/b")}), chain.opened);
	EXPECT_EQ(server.url("/b"), chain.iTunesURL);
	EXPECT_EQ((std::vector<bool>{true}), chain.done);
}

TEST(AnalyticsAdAppStoreConnectionDelegate, WithoutARedirectOpensTheAddressAndAFailureIsReported)
{
	LoopbackHttpServer server(redirect);
	const ReferralOutcome plain = refer(server.url("/plain"));
	EXPECT_EQ((std::vector<std::string>{server.url("/plain")}), plain.opened);
	EXPECT_EQ((std::vector<bool>{true}), plain.done);

	const ReferralOutcome failed = refer(server.url("/missing"));
	EXPECT_EQ((std::vector<int>{6}), failed.results);
	EXPECT_TRUE(failed.opened.empty());
	EXPECT_EQ((std::vector<bool>{false}), failed.done);
}

namespace
{

// Starts the game's session, whose upload goes to the server, and taps a store link at launch.
class StoreLinkTapDelegate : public platform::ApplicationDelegate
{
public:
	StoreLinkTapDelegate(const LoopbackHttpServer& server, std::function<void()> waitForRequest) :
		m_server(server),
		m_waitForRequest(std::move(waitForRequest))
	{
	}

	void didFinishLaunching() override
	{
		AnalyticsAPI::setServerURL(m_server.url("/aap.do"));
		GameAnalytics::startSession(GameAnalytics::API_KEY);
		AnalyticsAdAppStoreConnectionDelegate::openReferralURL(m_server.url("/referral"), {});
		m_waitForRequest();
	}
	void didBecomeActive() override {}
	void willResignActive() override {}
	void willTerminate() override {}

private:
	const LoopbackHttpServer& m_server;
	std::function<void()> m_waitForRequest;
};

} // namespace

// The server holds every answer until the quit has returned: a quit that waited for one would wait
// for the transfers' own time-outs instead. Each of the two transfers, the session's upload and
// the referral's lookup, is ended by the quit, in flight or as it begins.
TEST(AnalyticsAgentTermination, QuittingRightAfterAStoreLinkTapDoesNotWaitForAnswersInFlight)
{
	std::mutex mutex;
	std::condition_variable changed;
	bool arrived = false, released = false;
	LoopbackHttpServer server([&](const LoopbackHttpServer::Request&) {
		std::unique_lock<std::mutex> lock(mutex);
		arrived = true;
		changed.notify_all();
		changed.wait(lock, [&] { return released; });
		LoopbackHttpServer::Answer answer;
		answer.drop = true;
		return answer;
	});
	auto application = platform::Application::create(headlessOptions(10));
	StoreLinkTapDelegate delegate(server, [&] {
		std::unique_lock<std::mutex> lock(mutex);
		changed.wait(lock, [&] { return arrived; });
	});
	const int endedBefore = platform::HttpFetch::AbortAll::ended();
	application->run(delegate);
	const int ended = platform::HttpFetch::AbortAll::ended() - endedBefore;
	{
		std::lock_guard<std::mutex> lock(mutex);
		released = true;
	}
	changed.notify_all();
	application.reset();
	AnalyticsAPI::resetSettings();
	EXPECT_EQ(2, ended);
}
