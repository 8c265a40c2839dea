#ifndef TESTS_VIEWS_ADLOOK_H
#define TESTS_VIEWS_ADLOOK_H

#include "ViewPixels.h"
#include "agent/AdAnswerWriter.h"
#include "support/PngEncoder.h"
#include <agent/ads/AnalyticsAdCanvasViewController.h>
#include <platform/views/Rect.h>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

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

#endif
