#ifndef TESTS_VIEWS_ADSCREENTEST_H
#define TESTS_VIEWS_ADSCREENTEST_H

#include "ViewPixels.h"
#include "agent/AdTestSupport.h"
#include "support/PngEncoder.h"
#include <platform/HeadlessApplication.h>
#include <platform/views/View.h>
#include <functional>
#include <string>

// A picture of one colour, or of one colour with a clear hole, as PNG bytes.
inline std::string pngBytes(int width, int height, Pixel colour, platform::Rect hole = {})
{
	testsupport::PngImage png;
	png.width = width;
	png.height = height;
	for (int y = 0; y < height; ++y)
		for (int x = 0; x < width; ++x)
		{
			const bool clear = hole.contains({x + 0.5f, y + 0.5f});
			for (int channel : {colour.r, colour.g, colour.b, colour.a})
				png.pixels.push_back(static_cast<uint8_t>(clear ? 0 : channel));
		}
	const std::vector<uint8_t> bytes = testsupport::encodePng(png);
	return std::string(bytes.begin(), bytes.end());
}

// One text of a theme: font, size and colour (0xRRGGBB), and its frame in one orientation.
struct ThemeText
{
	std::string font;
	int size;
	std::uint32_t colour;
	platform::Rect portrait, landscape;
};

// What an ad answer shows, each part replaceable by a test: a banner of a theme with an icon and
// two backgrounds that leave the icon's place clear, a sell message, an app name and an advertiser;
// three ads for the canvas's list; the list's header. Plain values.
struct AdLook
{
	static constexpr std::int64_t ICON = 11, PORTRAIT_BACKGROUND = 12, LANDSCAPE_BACKGROUND = 13, HEADER = 14;
	static constexpr Pixel ICON_COLOUR{220, 30, 30, 255};
	static constexpr Pixel BACKGROUND_COLOUR{20, 45, 110, 230};
	static constexpr Pixel HEADER_COLOUR{250, 160, 20, 255};

	std::string icon = pngBytes(40, 40, ICON_COLOUR);
	std::string portraitBackground = pngBytes(320, 50, BACKGROUND_COLOUR, {3, 3, 44, 44});
	std::string landscapeBackground = pngBytes(480, 50, BACKGROUND_COLOUR, {3, 3, 44, 44});
	std::string header = pngBytes(320, 29, HEADER_COLOUR);
	std::string sellMessage = "Build towers, topple orbs: free today only!";
	std::string appName = "Tower Topple";
	std::string advertiser = "Orb Games";
	platform::Rect portraitBanner{0, 0, 320, 50}, landscapeBanner{0, 0, 480, 50};
	platform::Rect portraitIcon{5, 5, 40, 40}, landscapeIcon{5, 5, 40, 40};
	ThemeText sellText{"Helvetica-Bold", 15, 0xFFFFFF, {52, 2, 262, 24}, {52, 2, 420, 24}};
	ThemeText appText{"Helvetica", 13, 0xFFDC00, {52, 27, 140, 20}, {52, 27, 200, 20}};
	ThemeText advertiserText{"Helvetica-Oblique", 11, 0xB4C8FF, {200, 27, 115, 20}, {260, 27, 200, 20}};
	// The banner's ad has a canvas page; the list's ads are as many as this.
	int canvasId = 7;
	int listAds = 3;
};

// The server's answer that shows the look: hook "banner" and the list's hooks, on theme 1.
inline AdAnswerWriter answerFor(const AdLook& look)
{
	using Look = AdLook;
	AdAnswerWriter writer;
	writer.images({{Look::ICON, look.icon}, {Look::PORTRAIT_BACKGROUND, look.portraitBackground},
		{Look::LANDSCAPE_BACKGROUND, look.landscapeBackground}, {Look::HEADER, look.header}});
	const ThemeText* texts[] = {&look.sellText, &look.appText, &look.advertiserText};
	AdBody theme;
	theme.u8(1).u8(1).text(look.sellMessage).u64(Look::PORTRAIT_BACKGROUND).u64(Look::LANDSCAPE_BACKGROUND);
	for (const ThemeText* text : texts)
		theme.style(text->font, text->size, text->colour);
	writer.chunk(AnalyticsAdParser::TAG_THEMES, theme);

	AdBody extension;
	extension.u8(1).u8(1);
	for (const ThemeText* text : texts)
		extension.style(text->font, text->size, text->colour);
	auto pair = [&extension](float a, float b) { extension.u32(static_cast<std::uint32_t>(static_cast<std::int32_t>(a))).u32(static_cast<std::uint32_t>(static_cast<std::int32_t>(b))); };
	pair(look.portraitBanner.width, look.portraitBanner.height);
	pair(look.portraitIcon.width, look.portraitIcon.height);
	pair(look.portraitIcon.x, look.portraitIcon.y);
	pair(look.landscapeBanner.width, look.landscapeBanner.height);
	pair(look.landscapeIcon.width, look.landscapeIcon.height);
	pair(look.landscapeIcon.x, look.landscapeIcon.y);
	for (bool landscape : {false, true})
	{
		for (const ThemeText* text : texts)
			pair((landscape ? text->landscape : text->portrait).x, (landscape ? text->landscape : text->portrait).y);
		for (const ThemeText* text : texts)
			pair((landscape ? text->landscape : text->portrait).width, (landscape ? text->landscape : text->portrait).height);
	}
	writer.chunk(AnalyticsAdParser::TAG_THEME_EXTENSION, extension);

	std::vector<std::pair<std::string, std::pair<int, int>>> hooks = {{"banner", {1, 1}}};
	AdAnswerWriter::Ad banner(1, Look::ICON, look.canvasId);
	banner.appName = look.appName;
	banner.advertiser = look.advertiser;
	std::vector<AdAnswerWriter::Ad> rows;
	for (int i = 1; i <= look.listAds; ++i)
	{
		hooks.push_back({"Analytics_Canvas_Hook_" + std::to_string(i), {2, 1}});
		rows.push_back(AdAnswerWriter::Ad(100 + i, Look::ICON, look.canvasId));
		rows.back().appName = look.appName + " " + std::to_string(i + 1);
		rows.back().advertiser = look.advertiser;
	}
	writer.hooks(hooks).adBlock(1, {banner}).adBlock(2, rows).imageCode(Look::HEADER, AnalyticsAdCanvasViewController::HEADER_IMAGE_CODE)
		.properties(20, 3, 3, "2", "2");
	return writer;
}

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
