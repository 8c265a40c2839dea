/*
 * Drives a Screen with plain coloured views and a Button, and checks what it paints and repaints,
 * the bounds of what it shows, how animations follow its clock, and where touches go. pixelAt
 * reads premultiplied colour, so a transparent pixel is all zeros and a half-opaque pixel carries
 * half its colour. A touch call returns whether the screen's views took the finger; false leaves
 * that finger with the game.
 */
#include "ViewPixels.h"
#include <platform/views/Button.h>
#include <platform/views/Screen.h>
#include <platform/views/View.h>
#include <platform/views/ViewAnimation.h>
#include <gtest/gtest.h>
#include <cmath>

using namespace platform;

namespace
{

std::shared_ptr<View> coloured(const Rect& frame, const Color& color)
{
	auto view = std::make_shared<View>(frame);
	view->setBackgroundColor(color);
	return view;
}

const Pixel CLEAR{0, 0, 0, 0};
const Pixel RED{255, 0, 0, 255};
const Pixel GREEN{0, 255, 0, 255};

} // namespace

TEST(Screen, PaintsTheViewsAsShownAndOnlyWhatChanged)
{
	Screen screen(200, 100);
	EXPECT_FALSE(screen.visible());
	auto red = coloured({10, 10, 40, 20}, Color{1, 0, 0, 1});
	auto halfBlue = coloured({5, 5, 10, 10}, Color{0, 0, 1, 1});
	halfBlue->setAlpha(0.5f);
	red->addSubview(halfBlue);
	auto hidden = coloured({100, 10, 20, 20}, Color{0, 1, 0, 1});
	hidden->setHidden(true);
	// A 40 x 20 view turned a quarter about its centre (140, 50) stands 20 wide and 40 high.
	auto turned = coloured({120, 40, 40, 20}, Color{0, 1, 0, 1});
	turned->setTransform(AffineTransform(0, 1, -1, 0, 0, 0));
	for (const auto& view : {red, hidden, turned})
		screen.mainWindow().addSubview(view);

	ASSERT_TRUE(screen.visible());
	const Rect painted = screen.paint();
	EXPECT_FALSE(painted.isEmpty());
	EXPECT_EQ(RED, pixelAt(screen, 12, 12));
	// The half-opaque blue child covers (15, 15) to (25, 25) on the screen; over red it gives
	// about 128 red and 127 blue, within the tolerance of near.
	EXPECT_TRUE(near(Pixel{128, 0, 127, 255}, pixelAt(screen, 17, 17))) << pixelAt(screen, 17, 17);
	EXPECT_EQ(CLEAR, pixelAt(screen, 110, 15));
	// Turned, the view spans x 130 to 150 and y 30 to 70, so (140, 32) is inside it and (125, 50),
	// which was inside the unturned frame, is not.
	EXPECT_EQ(GREEN, pixelAt(screen, 140, 32));
	EXPECT_EQ(CLEAR, pixelAt(screen, 125, 50));
	// The union of red's 10..50 by 10..30 and the turned view's 130..150 by 30..70.
	EXPECT_EQ((Rect{10, 10, 140, 60}), screen.contentBounds());

	EXPECT_TRUE(screen.paint().isEmpty());
	red->setBackgroundColor(Color{0, 1, 0, 1});
	const Rect again = screen.paint();
	// A colour change repaints only that view's frame.
	EXPECT_EQ((Rect{10, 10, 40, 20}), again);
	EXPECT_EQ(GREEN, pixelAt(screen, 12, 12));

	red->removeFromSuperview();
	screen.paint();
	EXPECT_EQ(CLEAR, pixelAt(screen, 12, 12));
}

TEST(Screen, AFadeRunsOnTheScreensClockFromWhatIsShown)
{
	Screen screen(100, 100);
	// The clock starts at 1000000, so the fade begins there; with 0.7 taken as 700000 units,
	// 1350000 is halfway, where alpha reads 0.5.
	screen.advance(1000000);
	auto view = coloured({0, 0, 50, 50}, Color{1, 1, 1, 1});
	view->setAlpha(0);
	screen.mainWindow().addSubview(view);
	int completions = 0;
	ViewAnimation::animate(0.7, [&] { view->setAlpha(1); }, [&] { ++completions; });
	EXPECT_EQ(1.0f, view->alpha());
	// The model alpha changes at once inside the block, while the presentation alpha stays 0 until
	// the clock advances.
	EXPECT_EQ(0.0f, view->presentationAlpha());

	screen.advance(1350000);
	EXPECT_NEAR(0.5f, view->presentationAlpha(), 0.001f);
	screen.paint();
	EXPECT_TRUE(near(Pixel{128, 128, 128, 128}, pixelAt(screen, 10, 10))) << pixelAt(screen, 10, 10);
	EXPECT_EQ(0, completions);

	// A second fade begins where the first one is now; the first ends unfinished.
	ViewAnimation::animate(0.7, [&] { view->setAlpha(0); }, [&] { ++completions; });
	EXPECT_NEAR(0.5f, view->presentationAlpha(), 0.001f);
	// The replaced fade's completion runs at the next advance, well before 1700000, when it would
	// have ended on its own.
	screen.advance(1360000);
	EXPECT_EQ(1, completions);
	// The second fade began at 1350000 and ends here with alpha 0, leaving nothing shown.
	screen.advance(2050000);
	EXPECT_EQ(0.0f, view->presentationAlpha());
	EXPECT_EQ(2, completions);
	EXPECT_FALSE(screen.visible());

	// Off the screen, and with no duration, changes take effect at once.
	auto loose = coloured({0, 0, 10, 10}, Color{1, 1, 1, 1});
	ViewAnimation::animate(0.7, [&] { loose->setFrame({5, 5, 10, 10}); }, [&] { ++completions; });
	EXPECT_EQ((Rect{5, 5, 10, 10}), loose->presentationFrame());
	ViewAnimation::animate(0, [&] { view->setAlpha(1); }, [&] { ++completions; });
	EXPECT_EQ(1.0f, view->presentationAlpha());
	EXPECT_EQ(4, completions);
}

TEST(Screen, AFingerGoesToTheTopmostViewUnderItAndStaysWithIt)
{
	Screen screen(200, 100);
	auto button = std::make_shared<Button>(Rect{10, 10, 50, 30}, "OK");
	int taps = 0;
	button->setAction([&] { ++taps; });
	screen.mainWindow().addSubview(button);
	auto faded = coloured({100, 10, 50, 50}, Color{1, 0, 0, 1});
	faded->setAlpha(0);
	screen.mainWindow().addSubview(faded);

	EXPECT_TRUE(screen.touch(TouchPhase::Began, 1, {20, 20}));
	EXPECT_TRUE(button->highlighted());
	EXPECT_TRUE(screen.touch(TouchPhase::Moved, 1, {150, 90}));
	EXPECT_FALSE(button->highlighted());
	EXPECT_TRUE(screen.touch(TouchPhase::Ended, 1, {150, 90}));
	EXPECT_EQ(0, taps);
	EXPECT_TRUE(screen.touch(TouchPhase::Began, 2, {20, 20}));
	EXPECT_TRUE(screen.touch(TouchPhase::Ended, 2, {30, 25}));
	EXPECT_EQ(1, taps);

	// Past the views, and on one that shows nothing, the game gets the finger, all its life.
	for (const Point point : {Point{180, 90}, Point{110, 20}})
	{
		// (180, 90) lies past every view and (110, 20) is on the view faded to alpha 0; the later
		// phases at the button's point stay with the game.
		EXPECT_FALSE(screen.touch(TouchPhase::Began, 3, point));
		EXPECT_FALSE(screen.touch(TouchPhase::Moved, 3, {20, 20}));
		EXPECT_FALSE(screen.touch(TouchPhase::Ended, 3, {20, 20}));
	}

	// A window above takes every finger on it, over the button.
	auto cover = coloured({0, 0, 200, 100}, Color{0, 0, 0, 0.4f});
	screen.addWindow(cover, Screen::ALERT_LEVEL);
	// The cover is only 0.4 opaque, yet it takes the finger from the button beneath it.
	EXPECT_TRUE(screen.touch(TouchPhase::Began, 4, {20, 20}));
	EXPECT_FALSE(button->highlighted());
	EXPECT_TRUE(screen.touch(TouchPhase::Ended, 4, {20, 20}));
	EXPECT_EQ(1, taps);
	screen.removeWindow(*cover);
	EXPECT_TRUE(screen.touch(TouchPhase::Began, 5, {20, 20}));
	EXPECT_TRUE(button->highlighted());
}

TEST(Screen, AViewThatClipsShowsItsSubviewsOnlyWithinItsBounds)
{
	Screen screen(100, 100);
	auto clipping = coloured({10, 10, 40, 40}, Color{0, 1, 0, 1});
	auto inner = coloured({20, 20, 60, 60}, Color{1, 0, 0, 1});
	clipping->addSubview(inner);
	screen.mainWindow().addSubview(clipping);
	screen.paint();
	EXPECT_EQ(RED, pixelAt(screen, 70, 70));
	EXPECT_EQ((Rect{10, 10, 80, 80}), screen.contentBounds());

	clipping->setClipsToBounds(true);
	screen.paint();
	EXPECT_EQ(GREEN, pixelAt(screen, 15, 15));
	EXPECT_EQ(RED, pixelAt(screen, 45, 45));
	EXPECT_EQ(CLEAR, pixelAt(screen, 55, 55));
	EXPECT_EQ(CLEAR, pixelAt(screen, 70, 70));
	// Clipped, only the overlap 30..50 shows red, and the bounds shrink to the parent's frame.
	EXPECT_EQ((Rect{10, 10, 40, 40}), screen.contentBounds());
	// The hidden part takes no finger either.
	EXPECT_FALSE(screen.touch(TouchPhase::Began, 1, {70, 70}));
}
