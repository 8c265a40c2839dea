/*
 * Paints Labels on a Screen and checks the font size they show and where their pixels land. A long
 * text shrinks to fit two lines of its width, and shrinks further for one line. Two lines too tall
 * for a low frame shrink and keep off its edge rows. Texts with unknown, empty or ordinary font
 * names, at any length and line count, paint inside their frame and nowhere else.
 */
#include "ViewPixels.h"
#include <platform/views/Label.h>
#include <platform/views/Screen.h>
#include <gtest/gtest.h>

using namespace platform;

namespace
{

// Whether any pixel of the picture outside the area shows something, and whether any inside does.
struct Coverage
{
	bool inside = false;
	bool outside = false;
};

// A pixel counts as painted when its alpha is above zero, and it is placed by its centre, half a
// pixel in from its corner, so a pixel straddling the frame's edge goes by where its centre lies.
Coverage coverage(const Screen& screen, const Rect& area)
{
	Coverage c;
	for (int y = 0; y < screen.height(); ++y)
		for (int x = 0; x < screen.width(); ++x)
			if (pixelAt(screen, x, y).a > 0)
				(area.contains({x + 0.5f, y + 0.5f}) ? c.inside : c.outside) = true;
	return c;
}

std::shared_ptr<Label> label(const Rect& frame, const std::string& text, const TextStyle& style)
{
	auto made = std::make_shared<Label>(frame, text);
	made->setStyle(style);
	return made;
}

} // namespace

TEST(Label, ASellMessageShrinksToFitItsWidthInTwoLines)
{
	TextStyle style;
	style.font = Font{"Helvetica-Bold", 30};
	style.numberOfLines = 2;
	style.adjustsFontSizeToFitWidth = true;
	const auto shortText = label({0, 0, 200, 60}, "Play now", style);
	EXPECT_EQ(30.0f, shortText->shownFontSize());
	const auto longText = label({0, 0, 200, 60}, "The best game of towers and orbs you will play this year, free today", style);
	const float shrunk = longText->shownFontSize();
	EXPECT_LT(shrunk, 30.0f);
	// Strictly above the minimum: the text fits before the size reaches that floor.
	EXPECT_GT(shrunk, style.minimumFontSize);

	style.numberOfLines = 1;
	const auto oneLine = label({0, 0, 200, 60}, "The best game of towers and orbs you will play this year, free today", style);
	// One line gives the same text half the room, so the size falls below the two-line size.
	EXPECT_LT(oneLine->shownFontSize(), shrunk);
}

TEST(Label, TwoLinesTooTallForTheFrameShrinkUntilTheyFitIt)
{
	TextStyle style;
	style.font = Font{"Helvetica-Bold", 15};
	style.numberOfLines = 2;
	style.adjustsFontSizeToFitWidth = true;
	const std::string text = "Build towers, topple orbs: free today only!";
	const auto roomy = label({0, 0, 262, 60}, text, style);
	const auto low = label({0, 0, 262, 24}, text, style);
	EXPECT_LT(low->shownFontSize(), roomy->shownFontSize());
	// Centred in the frame, the lines leave its top and bottom rows empty.
	Screen screen(262, 24);
	screen.mainWindow().addSubview(low);
	screen.paint();
	int edge = 0, inside = 0;
	for (int x = 0; x < screen.width(); ++x)
		for (int y = 0; y < screen.height(); ++y)
			((y == 0 || y == screen.height() - 1) ? edge : inside) += pixelAt(screen, x, y).a > 0;
	EXPECT_EQ(0, edge);
	EXPECT_GT(inside, 100);
}

TEST(Label, TextsOfAnyFontAndLengthStayWithinTheirFrame)
{
	// Ten thousand wide letters overflow the frame's width; the cases combine it with an empty
	// font name, a line count of 0, and two shrinking lines.
	const std::string longest(10000, 'W');
	struct Case
	{
		const char* font;
		std::string text;
		int lines;
		bool adjusts;
	} cases[] = {
		{"NoSuchFamily-Bold", "Unknown fonts fall back to a sans face", 1, false},
		{"", longest, 1, false},
		{"Sans", longest, 0, false},
		{"Georgia-Italic", longest, 2, true},
	};
	for (const Case& c : cases)
	{
		// A fresh screen for each case, so no earlier label's pixels count against this frame.
		Screen screen(300, 120);
		TextStyle style;
		style.font = Font{c.font, 18};
		style.numberOfLines = c.lines;
		style.adjustsFontSizeToFitWidth = c.adjusts;
		const Rect frame{20, 30, 200, 50};
		screen.mainWindow().addSubview(label(frame, c.text, style));
		screen.paint();
		const Coverage drawn = coverage(screen, frame);
		EXPECT_TRUE(drawn.inside) << c.font;
		EXPECT_FALSE(drawn.outside) << c.font;
	}
}
