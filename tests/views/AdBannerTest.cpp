#include "AdScreenTest.h"
#include "support/LoopbackHttpServer.h"
#include <agent/AnalyticsSessionUploader.h>
#include <platform/views/Label.h>
#include <algorithm>
#include <functional>

using namespace platform;

namespace
{

using AdBanner = AdScreenTest;

Pixel textColour(const ThemeText& text)
{
	return Pixel{static_cast<int>(text.colour >> 16), static_cast<int>((text.colour >> 8) & 0xFF), static_cast<int>(text.colour & 0xFF), 255};
}

Rect offset(const Rect& r, const Rect& by)
{
	return {r.x + by.x, r.y + by.y, r.width, r.height};
}

// The server's answer arrives after the banner was made: it shows on the next heartbeat, drawn in
// the main window at its frame with the theme's backgrounds, icon and texts.
TEST_F(AdBanner, ABannerOfTheServersAnswerIsDrawnInTheMainWindow)
{
	const AdLook look;
	const std::string message = answerFor(look).end().bytes();
	LoopbackHttpServer server([&](const LoopbackHttpServer::Request&) {
		LoopbackHttpServer::Answer answer;
		answer.body = message;
		return answer;
	});
	std::shared_ptr<AnalyticsAdView> banner = showBanner();
	ASSERT_TRUE(banner);
	advance(0.1);
	EXPECT_FALSE(screen().visible());

	AnalyticsAPI::setServerURL(server.url("/aap.do"));
	AnalyticsSessionUploader::sendSessionsToServerForAdNetwork();
	banner->handleHeartBeat();
	advance(0.1);
	ASSERT_TRUE(screen().visible());
	EXPECT_EQ(banner->view()->superview(), &screen().mainWindow());
	const Rect frame{224, 900, 320, 50};
	EXPECT_EQ(frame, shownArea(*banner->view()));
	EXPECT_EQ(frame, screen().contentBounds());
	savePicture(screen(), "banner-portrait");

	// The icon shows through the background's hole; the background lies over the grey.
	const Rect icon = offset(look.portraitIcon, frame);
	EXPECT_EQ(AdLook::ICON_COLOUR, pixelAt(screen(), static_cast<int>(icon.centre().x), static_cast<int>(icon.centre().y)));
	const Pixel background = pixelAt(screen(), static_cast<int>(frame.maxX()) - 3, static_cast<int>(frame.maxY()) - 3);
	EXPECT_TRUE(near(Pixel{31, 53, 112, 255}, background, 3)) << background;
	EXPECT_GT(countNear(screen(), offset(look.sellText.portrait, frame), textColour(look.sellText)), 20);
	EXPECT_GT(countNear(screen(), offset(look.appText.portrait, frame), textColour(look.appText)), 20);
	// In portrait the advertiser is hidden.
	EXPECT_EQ(0, countNear(screen(), offset(look.advertiserText.portrait, frame), textColour(look.advertiserText)));

	// A landscape banner lays out by the landscape frames and shows the advertiser.
	std::shared_ptr<AnalyticsAdView> wide = showBanner("landscape", 100, 100);
	advance(0.1);
	const Rect wideFrame{100, 100, 480, 50};
	EXPECT_EQ(wideFrame, shownArea(*wide->view()));
	EXPECT_GT(countNear(screen(), offset(look.advertiserText.landscape, wideFrame), textColour(look.advertiserText)), 20);
	savePicture(screen(), "banner-landscape");

	// Removed, the banner leaves the screen.
	AnalyticsUtil::removeViewFromSuperview(wide.get());
	advance(0.1);
	EXPECT_EQ(frame, screen().contentBounds());
}

TEST_F(AdBanner, ASellMessageTooLongForItsWidthShrinksIntoTwoLines)
{
	AdLook look;
	look.sellMessage = "Build towers of stone and glass, topple every orb on the island, and share the ruins with friends";
	publish(answerFor(look));
	std::shared_ptr<AnalyticsAdView> banner = showBanner();
	advance(0.1);
	const Label* sell = nullptr;
	for (const auto& element : banner->view()->subviews())
		if (auto* label = dynamic_cast<const Label*>(element.get()); label && label->text() == look.sellMessage)
			sell = label;
	ASSERT_TRUE(sell);
	EXPECT_EQ(2, sell->style().numberOfLines);
	EXPECT_LT(sell->shownFontSize(), static_cast<float>(look.sellText.size));
	const Rect frame = offset(look.sellText.portrait, Rect{224, 900, 0, 0});
	const Rect topLine{frame.x, frame.y, frame.width, frame.height / 2};
	const Rect bottomLine{frame.x, frame.centre().y, frame.width, frame.height / 2};
	EXPECT_GT(countNear(screen(), topLine, textColour(look.sellText)), 10);
	EXPECT_GT(countNear(screen(), bottomLine, textColour(look.sellText)), 10);
	savePicture(screen(), "banner-shrunk");
}

// The banner is blue until it has elements, grey under them after: an ad without a picture has none.
TEST_F(AdBanner, AnAdWithoutAPictureShowsTheBannerBlue)
{
	publish(answerFor(AdLook()));
	AnalyticsAdPlacement placement;
	placement.hook = "banner";
	placement.x = 224;
	placement.y = 900;
	placement.parent.name = "game";
	std::shared_ptr<AnalyticsAd> ad = std::make_shared<AnalyticsAd>(*AnalyticsAdParser::fastAdWithHook("banner", "other"));
	ad->adImage.clear();
	std::shared_ptr<AnalyticsAdView> blue = AnalyticsAdView::create(ad, placement);
	advance(0.1);
	EXPECT_EQ((Pixel{0, 0, 255, 255}), pixelAt(screen(), 230, 940));
	EXPECT_EQ(0, countNear(screen(), {224, 900, 320, 50}, AdLook::ICON_COLOUR, 4));

	blue->updateWithAd(AnalyticsAdParser::fastAdWithHook("banner", "game"), AnalyticsAdParser::fastHookWithName("banner"));
	advance(0.1);
	// Through the background's hole, beside the icon.
	EXPECT_EQ((Pixel{128, 128, 128, 255}), pixelAt(screen(), 228, 904));
	EXPECT_GT(countNear(screen(), {224, 900, 320, 50}, AdLook::ICON_COLOUR, 4), 1000);
}

// A tap reaches the banner's tap handling: a store link of a hook whose click action is the store.
TEST_F(AdBanner, ATapOnTheBannerIsTheBannersTap)
{
	AdLook look;
	look.canvasId = 0;
	publish(answerFor(look));
	std::shared_ptr<AnalyticsAdView> banner = showBanner();
	advance(0.1);
	EXPECT_FALSE(tap({10, 10}));
	EXPECT_EQ(0u, referrals.tasks.size());
	EXPECT_TRUE(tap({230, 920}));
	EXPECT_EQ(1u, referrals.tasks.size());
	const std::vector<AnalyticsAdState> states = banner->adImpression()->adStates();
	EXPECT_EQ(1, std::count_if(states.begin(), states.end(), [](const AnalyticsAdState& s) { return s.state == AnalyticsAdView::RESULT_TAPPED; }));
	// A finger that leaves the banner before it lifts is no tap.
	screen().touch(TouchPhase::Began, 3, {230, 920});
	screen().touch(TouchPhase::Ended, 3, {230, 700});
	EXPECT_EQ(1u, referrals.tasks.size());
}

// Whatever the answer holds, the banner draws within its frame, each text within its own, and the
// game goes on.
TEST_F(AdBanner, BadAnswersAreDrawnWithinTheirFrames)
{
	const std::string longText(10000, 'W');
	struct Case
	{
		const char* name;
		std::function<void(AdLook&)> change;
	} cases[] = {
		{"images that do not decode", [](AdLook& look) {
			look.icon = "not a picture";
			look.portraitBackground = std::string("\x89PNG\r\n\x1a\n", 8) + "broken";
		}},
		{"unknown fonts", [](AdLook& look) {
			look.sellText.font = "NoSuchFamily-Bold";
			look.appText.font = "";
			look.advertiserText.font = "-";
		}},
		{"10,000 characters", [&](AdLook& look) {
			look.sellMessage = longText;
			look.appName = longText;
			look.advertiser = longText;
		}},
		{"font sizes out of range", [](AdLook& look) {
			look.sellText.size = 0;
			look.appText.size = -4;
			look.advertiserText.size = 32000;
		}},
		{"frames across the banner's edges", [](AdLook& look) {
			look.portraitIcon = {290, -30, 80, 80};
			look.sellText.portrait = {52, -16, 262, 24};
			look.appText.portrait = {300, 40, -50, -50};
		}},
		{"frames far outside", [](AdLook& look) {
			look.portraitIcon = {-2000000000, 2000000000, 2000000000, 2000000000};
			look.sellText.portrait = {-100, -100, 100000, 100000};
			look.portraitBanner = {0, 0, 2000000000, 60};
		}},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		AdLook look;
		c.change(look);
		// Every text shows in a colour of its own.
		look.sellText.colour = 0x00FF00;
		look.appText.colour = 0xFF00FF;
		publish(answerFor(look));
		std::shared_ptr<AnalyticsAdView> banner = showBanner();
		advance(0.1);
		ASSERT_TRUE(banner->ad());
		const Rect frame = banner->view()->frame();
		EXPECT_FALSE(paintedOutside(screen(), frame));
		EXPECT_EQ(255, pixelAt(screen(), static_cast<int>(frame.x) + 2, static_cast<int>(frame.maxY()) - 2).a);
		for (const ThemeText* text : {&look.sellText, &look.appText})
		{
			const Rect shown = offset(text->portrait, frame).intersected(frame);
			EXPECT_EQ(countNear(screen(), frame, textColour(*text), 60), countNear(screen(), shown, textColour(*text), 60));
		}
		savePicture(screen(), std::string("banner-bad-") + c.name);
		AnalyticsAPI::removeHook(*banner);
		banner.reset();
		advance(0.1);
		EXPECT_FALSE(screen().visible());
	}
}

} // namespace
