/*
 * Tests the notification center, which calls each observer of a posted name in the order they were
 * added until the token addObserver returned is removed, including removals made during a post.
 * Also tests BackgroundThreads, where a Hold keeps queued tasks from starting until the hold ends
 * or joinAll runs them, and the application's lifecycle, which posts each notification after the
 * matching delegate call and joins the shared background threads when run ends.
 */
#include <platform/Application.h>
#include <platform/ApplicationDelegate.h>
#include <platform/BackgroundThreads.h>
#include <platform/NotificationCenter.h>
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>

using namespace platform;

TEST(NotificationCenter, CallsTheObserversOfTheNameInOrderUntilRemoved)
{
	NotificationCenter center;
	std::vector<std::string> calls;
	const int first = center.addObserver("tick", [&](const std::string& name) { calls.push_back("first " + name); });
	int second = 0;
	second = center.addObserver("tick", [&](const std::string&) {
		calls.push_back("second");
		// The observer removes itself during its first call, so the second post reaches only
		// "first".
		center.removeObserver(second);
	});
	center.addObserver("other", [&](const std::string&) { calls.push_back("other"); });
	center.post("tick");
	center.post("tick");
	center.removeObserver(first);
	// Removing an unknown token does nothing.
	center.removeObserver(12345);
	center.post("tick");
	EXPECT_EQ((std::vector<std::string>{"first tick", "second", "first tick"}), calls);
}

TEST(NotificationCenter, AnObserverRemovedDuringAPostIsNotCalled)
{
	NotificationCenter center;
	int later = 0;
	bool called = false;
	// The first observer removes the later one during the same post, and the later one is not
	// called for that post.
	center.addObserver("tick", [&](const std::string&) { center.removeObserver(later); });
	later = center.addObserver("tick", [&](const std::string&) { called = true; });
	center.post("tick");
	EXPECT_FALSE(called);
}

TEST(BackgroundThreads, JoinAllWaitsForEveryTaskAndThoseTheyStart)
{
	BackgroundThreads threads;
	std::atomic<int> done{0};
	{
		// Every task is still to run when joinAll begins; those they start run at once.
		const BackgroundThreads::Hold busy(threads);
		for (int i = 0; i < 4; ++i)
			threads.run([&] {
				threads.run([&] { ++done; });
				++done;
			});
		// Its exception must not escape joinAll, and it still counts as finished.
		threads.run([] { throw std::runtime_error("dropped"); });
		EXPECT_EQ(0, done);
		// Four outer tasks plus the throwing one; the nested tasks are not queued until their
		// outer tasks run.
		EXPECT_EQ(5u, threads.unfinished());
		threads.joinAll();
	}
	// Four outer increments plus four nested ones.
	EXPECT_EQ(8, done);
	EXPECT_EQ(0u, threads.unfinished());
}

TEST(BackgroundThreads, AHeldTaskRunsWhenTheHoldEnds)
{
	BackgroundThreads threads;
	std::promise<void> ran;
	std::future<void> running = ran.get_future();
	{
		const BackgroundThreads::Hold busy(threads);
		threads.run([&] { ran.set_value(); });
		// A zero wait only checks that the task has not started under the hold.
		EXPECT_EQ(std::future_status::timeout, running.wait_for(std::chrono::seconds(0)));
		EXPECT_EQ(1u, threads.unfinished());
	}
	running.wait();
	threads.joinAll();
	EXPECT_EQ(0u, threads.unfinished());
}

namespace
{

class Recording : public ApplicationDelegate
{
public:
	explicit Recording(std::vector<std::string>& events) : m_events(events) {}
	void didFinishLaunching() override { m_events.push_back("delegate launch"); }
	void didBecomeActive() override { m_events.push_back("delegate active"); }
	void willResignActive() override { m_events.push_back("delegate resign"); }
	void willTerminate() override { m_events.push_back("delegate terminate"); }

private:
	std::vector<std::string>& m_events;
};

} // namespace

TEST(Application, PostsTheLifecycleAfterTheDelegateAndJoinsTheBackgroundThreadsAtTheEnd)
{
	std::vector<std::string> events;
	NotificationCenter& center = NotificationCenter::defaultCenter();
	std::vector<int> tokens;
	for (const char* name : {Application::DID_FINISH_LAUNCHING_NOTIFICATION, Application::DID_BECOME_ACTIVE_NOTIFICATION,
			Application::WILL_RESIGN_ACTIVE_NOTIFICATION, Application::WILL_TERMINATE_NOTIFICATION})
		tokens.push_back(center.addObserver(name, [&](const std::string& posted) { events.push_back(posted); }));
	std::atomic<bool> finished{false};
	LaunchOptions options;
	options.headless = true;
	options.frames = 2;
	auto application = Application::create(options);
	Recording delegate(events);
	// Still to run when the application ends.
	const BackgroundThreads::Hold busy(BackgroundThreads::shared());
	BackgroundThreads::shared().run([&] { finished = true; });
	application->run(delegate);
	EXPECT_TRUE(finished);
	for (int token : tokens)
		center.removeObserver(token);
	// With two frames and no script, the run never resigns, so there are no resign entries. Each
	// delegate call comes before its notification.
	EXPECT_EQ((std::vector<std::string>{"delegate launch", Application::DID_FINISH_LAUNCHING_NOTIFICATION, "delegate active",
		Application::DID_BECOME_ACTIVE_NOTIFICATION, "delegate terminate", Application::WILL_TERMINATE_NOTIFICATION}), events);
}
