/*
 * Checks that a display link made by a headless application calls its callback on each refresh
 * that completes its frame interval, and that an invalidated link, or one whose application is
 * gone, calls it no more but can still be refreshed and destroyed.
 */
#include <platform/Application.h>
#include <platform/DisplayLink.h>
#include <gtest/gtest.h>

using platform::Application;
using platform::DisplayLink;
using platform::LaunchOptions;

namespace
{

std::unique_ptr<Application> headless()
{
	LaunchOptions options;
	options.headless = true;
	return Application::create(options);
}

} // namespace

TEST(DisplayLink, FiresEveryFrameIntervalRefreshesUntilInvalidated)
{
	auto application = headless();
	struct Case
	{
		int interval;
		int fired;
	};
	// Over six refreshes, interval 2 fires on every second refresh (3 calls) and interval 3 on
	// every third (2 calls). Zero and negative intervals are expected to fire on every refresh, as
	// interval 1 does.
	for (const Case c : {Case{1, 6}, Case{2, 3}, Case{3, 2}, Case{0, 6}, Case{-4, 6}})
	{
		int ticks = 0;
		auto link = application->createDisplayLink([&] { ++ticks; });
		link->setFrameInterval(c.interval);
		for (int i = 0; i < 6; ++i)
			link->refresh();
		EXPECT_EQ(c.fired, ticks) << c.interval;
		link->invalidate();
		// A refresh after invalidate must leave the count where it was.
		link->refresh();
		EXPECT_EQ(c.fired, ticks);
		EXPECT_FALSE(link->valid());
	}
}

// A link whose application went first is invalid, and its owner can still refresh and destroy it.
TEST(DisplayLink, OutlivesItsApplicationSafely)
{
	auto application = headless();
	int ticks = 0;
	auto link = application->createDisplayLink([&] { ++ticks; });
	// The application goes first, while the link it made still lives.
	application.reset();
	EXPECT_FALSE(link->valid());
	link->refresh();
	EXPECT_EQ(0, ticks);
	link.reset();
}
