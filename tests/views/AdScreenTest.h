#ifndef TESTS_VIEWS_ADSCREENTEST_H
#define TESTS_VIEWS_ADSCREENTEST_H

#include "AdLook.h"
#include "ViewPixels.h"
#include "agent/AdTestSupport.h"
#include <platform/HeadlessApplication.h>
#include <platform/views/View.h>
#include <string>

// The ad fixture with a headless application, whose screen the ad views are drawn on; its clock
// stands at 1 s and moves only when the test moves it, and its main queue runs only when the test
// runs it.
class AdScreenTest : public AdTest
{
protected:
	AdScreenTest() : application(headlessOptions(0)) {}

	void SetUp() override
	{
		AdTest::SetUp();
		screen().advance(now);
	}

	platform::Screen& screen() { return application.screen(); }

	// The ad network on and a banner of the hook at the point of the main window, animating its canvas.
	std::shared_ptr<AnalyticsAdView> showBanner(const std::string& orientation = "portrait", int x = 224, int y = 900)
	{
		AnalyticsAPI::setAdNetworkEnabled(true);
		AnalyticsAdPlacement placement;
		placement.hook = "banner";
		placement.x = x;
		placement.y = y;
		placement.parent.name = "game " + orientation;
		placement.orientation = orientation;
		return AnalyticsAPI::getHook(placement, true);
	}

	// Moves the screen's clock on and paints. The main queue's work waits: the web page view's
	// answer to a load among it.
	void advance(double seconds)
	{
		now += static_cast<int64_t>(seconds * 1e6);
		screen().advance(now);
		screen().paint();
	}

	// A finger down and up at a point of the screen; whether a view took it.
	bool tap(platform::Point point)
	{
		const bool taken = screen().touch(platform::TouchPhase::Began, 1, point);
		screen().touch(platform::TouchPhase::Ended, 1, point);
		return taken;
	}

	// A finger down at a point, moved by the distance in steps, and up.
	void drag(platform::Point from, float dx, float dy)
	{
		const int steps = 4;
		screen().touch(platform::TouchPhase::Began, 2, from);
		for (int i = 1; i <= steps; ++i)
			screen().touch(platform::TouchPhase::Moved, 2, {from.x + dx * i / steps, from.y + dy * i / steps});
		screen().touch(platform::TouchPhase::Ended, 2, {from.x + dx, from.y + dy});
	}

	platform::HeadlessApplication application;
	int64_t now = 1000000;
};

// Where a view is shown on the screen.
inline platform::Rect shownArea(const platform::View& view)
{
	return view.screenBoundingBox();
}

inline platform::Rect shownArea(const platform::View& view, const platform::Rect& part)
{
	return part.applying(view.transformToScreen());
}

// How many pixels of the painted picture within the area are near the colour.
inline int countNear(const platform::Screen& screen, const platform::Rect& area, Pixel colour, int tolerance = 24)
{
	const platform::Rect within = area.integral().intersected(screen.bounds());
	int count = 0;
	for (int y = static_cast<int>(within.y); y < static_cast<int>(within.maxY()); ++y)
		for (int x = static_cast<int>(within.x); x < static_cast<int>(within.maxX()); ++x)
			count += near(pixelAt(screen, x, y), colour, tolerance);
	return count;
}

// Whether any pixel outside the area shows something.
inline bool paintedOutside(const platform::Screen& screen, const platform::Rect& area)
{
	for (int y = 0; y < screen.height(); ++y)
		for (int x = 0; x < screen.width(); ++x)
			if (pixelAt(screen, x, y).a > 0 && !area.contains({x + 0.5f, y + 0.5f}))
				return true;
	return false;
}

#endif
