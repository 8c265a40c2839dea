#include "AdScreenTest.h"
#include <agent/ads/AnalyticsAdDelegate.h>
#include <agent/ads/AnalyticsAdNavigationDelegate.h>
#include <platform/ApplicationDelegate.h>
#include <platform/DisplayLink.h>
#include <platform/WebPage.h>
#include <platform/views/ActivityIndicator.h>
#include <platform/views/Button.h>
#include <platform/views/Label.h>
#include <platform/views/ListView.h>
#include <platform/views/NavigationBar.h>
#include <platform/views/WebPageView.h>
#include <support/LoopbackHttpServer.h>
#include <support/SharedWebEngine.h>
#include <support/TemporaryDirectory.h>
#include <support/WebPageWaits.h>
#include <chrono>
#include <fstream>
#include <thread>
#include <unistd.h>

using namespace platform;

namespace
{

const Pixel CANVAS_COLOUR{200, 202, 204, 255};
const Pixel BLACK{0, 0, 0, 255};
const Pixel WHITE{255, 255, 255, 255};

// Records what the application hears of the canvases.
class CanvasDelegate : public AnalyticsAdDelegate
{
public:
	void canvasWillDisplay(const std::string& hook) override { heard.push_back("display " + hook); }
	void canvasWillClose() override { heard.push_back("close"); }
	std::vector<std::string> heard;
};

// Opens the canvas on the page once running, and ends the run once the canvas shows the page and the
// page has been drawn, or once the page has failed.
class PageRun : public ApplicationDelegate
{
public:
	PageRun(Application& application, std::string url) : m_application(application), m_url(std::move(url)) {}
	void didFinishLaunching() override
	{
		canvas = AnalyticsAdCanvasViewController::create();
		canvas->setWebUrl(m_url);
		canvas->createCanvasWindow();
		m_link = m_application.createDisplayLink([this] {
			const bool drawn = canvas->webView().alpha == 1 && !WebPage::anySettling();
			if (drawn || canvas->unavailablePanelShown())
				m_application.terminate(0);
			// The engine loads in real time: the refreshes leave the processor to its processes.
			std::this_thread::sleep_for(std::chrono::milliseconds(5));
		});
	}
	void didBecomeActive() override {}
	void willResignActive() override {}
	void willTerminate() override { m_link.reset(); }

	std::shared_ptr<AnalyticsAdCanvasViewController> canvas;

private:
	Application& m_application;
	std::string m_url;
	std::unique_ptr<DisplayLink> m_link;
};

// A banner of the answer in the main window, tapped open: its canvas slides in over 0.3 s. The
// tests share one start of the web engine.
class AdCanvas : public AdScreenTest
{
protected:
	static void SetUpTestSuite() { testsupport::SharedWebEngine::hold(); }
	static void TearDownTestSuite() { testsupport::SharedWebEngine::release(); }

	void SetUp() override
	{
		AdScreenTest::SetUp();
		AnalyticsAPI::setAppStoreURL("http://127.0.0.1:1/store");
		publish(answerFor(look));
		banner = showBanner();
		banner->setAdDelegate(&delegate);
		advance(0.1);
	}

	std::shared_ptr<AnalyticsAdCanvasViewController> openCanvas()
	{
		EXPECT_TRUE(tap({300, 925}));
		std::shared_ptr<AnalyticsAdCanvasViewController> canvas = AnalyticsAdCanvasViewController::getOpenCanvasController();
		EXPECT_TRUE(canvas && canvas->window());
		return canvas;
	}

	static Pixel at(const Screen& screen, Point point)
	{
		return pixelAt(screen, static_cast<int>(point.x), static_cast<int>(point.y));
	}

	AdLook look;
	CanvasDelegate delegate;
	std::shared_ptr<AnalyticsAdView> banner;
};

TEST_F(AdCanvas, TappingTheBannerSlidesInTheCanvasWithItsBarAndPage)
{
	const std::shared_ptr<AnalyticsAdCanvasViewController> canvas = openCanvas();
	ASSERT_TRUE(canvas);
	EXPECT_EQ(delegate.heard, std::vector<std::string>{"display banner"});
	EXPECT_EQ(&screen(), canvas->window()->screen());
	// Up from the bottom, eased, over 0.3 s.
	EXPECT_EQ((Rect{0, 1024, 768, 1024}), canvas->window()->presentationFrame());
	advance(0.15);
	EXPECT_NEAR(512, canvas->window()->presentationFrame().y, 1);
	savePicture(screen(), "canvas-opening");
	advance(0.16);
	EXPECT_EQ(screen().bounds(), canvas->window()->presentationFrame());

	// The canvas's 320 x 480 points fill the screen's height in its middle, on black.
	EXPECT_EQ(BLACK, pixelAt(screen(), 20, 500));
	EXPECT_EQ(BLACK, pixelAt(screen(), 750, 500));
	const Rect bar = shownArea(*canvas->navigationBar());
	EXPECT_NEAR(42.7f, bar.x, 0.1f);
	EXPECT_NEAR(682.7f, bar.width, 0.1f);
	EXPECT_NEAR(93.9f, bar.height, 0.1f);
	const Pixel barColour = at(screen(), {bar.x + bar.width * 0.3f, bar.centre().y});
	EXPECT_TRUE(barColour.r > 109 && barColour.r < 176 && barColour.b > 162 && barColour.b < 205) << barColour;
	const Label& title = *canvas->navigationBar()->titleLabel();
	EXPECT_EQ("Info", title.text());
	EXPECT_GT(countNear(screen(), shownArea(title), WHITE, 10), 20);
	ASSERT_TRUE(canvas->navigationBar()->rightButton());
	EXPECT_EQ("Cancel", canvas->navigationBar()->rightButton()->title());
	EXPECT_GT(countNear(screen(), shownArea(*canvas->navigationBar()->rightButton()), WHITE, 10), 20);
	EXPECT_FALSE(canvas->navigationBar()->backButton());
	// The page shows nothing until it has loaded: the canvas's colour.
	const Rect page = shownArea(*canvas->webView().view);
	EXPECT_EQ(CANVAS_COLOUR, at(screen(), page.centre()));
	savePicture(screen(), "canvas-open");

	// Touches go to the canvas, over the banner under it.
	const size_t states = banner->adImpression()->adStates().size();
	EXPECT_TRUE(tap({300, 925}));
	EXPECT_EQ(states, banner->adImpression()->adStates().size());
	EXPECT_EQ(canvas, AnalyticsAdCanvasViewController::getOpenCanvasController());
}

TEST_F(AdCanvas, TheLoadingIndicatorTurnsWhileThePageLoads)
{
	const std::shared_ptr<AnalyticsAdCanvasViewController> canvas = openCanvas();
	advance(0.35);
	const Rect wheel = shownArea(*canvas->loadingView());
	EXPECT_EQ(CANVAS_COLOUR, at(screen(), wheel.centre()));
	canvas->webViewDidStartLoad();
	advance(0.01);
	auto picture = [&] {
		std::vector<Pixel> pixels;
		for (int y = static_cast<int>(wheel.y); y < static_cast<int>(wheel.maxY()); ++y)
			for (int x = static_cast<int>(wheel.x); x < static_cast<int>(wheel.maxX()); ++x)
				pixels.push_back(pixelAt(screen(), x, y));
		return pixels;
	};
	const std::vector<Pixel> first = picture();
	EXPECT_GT(countNear(screen(), wheel, Pixel{90, 90, 90, 255}, 40), 10);
	advance(1.0 / ActivityIndicator::STEPS_PER_SECOND);
	EXPECT_NE(first, picture());
	savePicture(screen(), "canvas-loading");
	canvas->webViewDidFinishLoad();
	advance(0.01);
	EXPECT_EQ(0, countNear(screen(), wheel, Pixel{90, 90, 90, 255}, 40));
}

TEST_F(AdCanvas, TheLoadedPageShowsTheListWhichDragsAndToggles)
{
	const std::shared_ptr<AnalyticsAdCanvasViewController> canvas = openCanvas();
	advance(0.35);
	canvas->webViewDidFinishLoad();
	advance(0.01);
	AnalyticsAdListView& list = *canvas->adListView();
	ASSERT_EQ(3u, list.entries().size());
	// Three ads, two shown at the start: 96 points up from the lower limit, 451.
	EXPECT_EQ(355, list.frame().y);
	const ListView& drawn = *list.view();
	const float scale = shownArea(drawn).width / 320;
	auto header = [&] { return shownArea(drawn, {0, 0, 320, AnalyticsAdListView::HEADER_HEIGHT}); };
	EXPECT_GT(countNear(screen(), header(), AdLook::HEADER_COLOUR, 4), header().width * header().height * 0.9f);
	// The rows: the icon, the app name and the advertiser over the background.
	const Rect firstRow = shownArea(*list.entries()[0]->view());
	EXPECT_NEAR(firstRow.y, header().maxY(), 1);
	EXPECT_GT(countNear(screen(), firstRow, AdLook::ICON_COLOUR, 4), 1000);
	EXPECT_GT(countNear(screen(), shownArea(*list.entries()[0]->view(), look.advertiserText.portrait), Pixel{180, 200, 255, 255}), 10);
	savePicture(screen(), "canvas-list");

	// Dragged up by its header: the page above shrinks by as much, and the list stops at its upper limit.
	const float pageHeight = canvas->webView().frame.height;
	drag(header().centre(), 0, -60 * scale);
	EXPECT_EQ(list.upperLocationLimit(), list.frame().y);
	EXPECT_EQ(307, list.frame().y);
	EXPECT_FLOAT_EQ(pageHeight - 48, canvas->webView().frame.height);
	EXPECT_FLOAT_EQ(canvas->webView().frame.height, canvas->webView().view->frame().height);
	advance(0.01);
	EXPECT_GT(countNear(screen(), header(), AdLook::HEADER_COLOUR, 4), header().width * header().height * 0.9f);
	savePicture(screen(), "canvas-list-dragged");

	// A tap closes it to its lower limit, another opens it again.
	EXPECT_TRUE(tap(header().centre()));
	EXPECT_EQ(451, list.frame().y);
	EXPECT_FLOAT_EQ(pageHeight + 96, canvas->webView().view->frame().height);
	advance(0.01);
	EXPECT_GT(countNear(screen(), header(), AdLook::HEADER_COLOUR, 4), header().width * header().height * 0.9f);
	savePicture(screen(), "canvas-list-closed");
	EXPECT_TRUE(tap(header().centre()));
	EXPECT_EQ(307, list.frame().y);

	// A tap on a row opens its canvas over this one, with a Back button that takes it away.
	AnalyticsAdNavigationDelegate& navigation = *canvas->navigation();
	EXPECT_TRUE(tap(shownArea(*list.entries()[1]->view()).centre()));
	ASSERT_EQ(1u, navigation.pushed().size());
	EXPECT_EQ(307, list.frame().y);
	advance(0.35);
	const AnalyticsAdCanvasViewController& pushed = *navigation.pushed().front();
	ASSERT_TRUE(pushed.navigationBar()->backButton());
	EXPECT_EQ("Back", pushed.navigationBar()->backButton()->title());
	EXPECT_EQ(CANVAS_COLOUR, at(screen(), header().centre()));
	savePicture(screen(), "canvas-pushed");
	EXPECT_TRUE(tap(shownArea(*pushed.navigationBar()->backButton()).centre()));
	EXPECT_TRUE(navigation.pushed().empty());
	advance(0.01);
	EXPECT_GT(countNear(screen(), header(), AdLook::HEADER_COLOUR, 4), header().width * header().height * 0.9f);
}

TEST_F(AdCanvas, FollowingAStoreLinkDimsThePageAndTheList)
{
	const std::shared_ptr<AnalyticsAdCanvasViewController> canvas = openCanvas();
	advance(0.35);
	canvas->webViewDidFinishLoad();
	EXPECT_FALSE(canvas->shouldStartLoadWithRequest(AnalyticsAPI::appStoreURL() + "?adid=1"));
	advance(0.01);
	const ListView& list = *canvas->adListView()->view();
	EXPECT_FLOAT_EQ(AnalyticsAdCanvasViewController::DIMMED_ALPHA, list.alpha());
	EXPECT_FLOAT_EQ(AnalyticsAdCanvasViewController::DIMMED_ALPHA, canvas->webView().view->alpha());
	EXPECT_FALSE(list.userInteractionEnabled());
	// A quarter of the header over the canvas's colour.
	const Rect header = shownArea(list, {0, 0, 320, AnalyticsAdListView::HEADER_HEIGHT});
	EXPECT_TRUE(near(Pixel{212, 192, 158, 255}, at(screen(), header.centre()), 3)) << at(screen(), header.centre());
	EXPECT_TRUE(canvas->loadingView()->isAnimating());
	savePicture(screen(), "canvas-dimmed");
}

TEST_F(AdCanvas, CancelSlidesTheCanvasOutAndTakesItsWindowAway)
{
	const std::shared_ptr<AnalyticsAdCanvasViewController> canvas = openCanvas();
	advance(0.35);
	ASSERT_TRUE(tap(shownArea(*canvas->navigationBar()->rightButton()).centre()));
	EXPECT_TRUE(canvas->windowOpen());
	advance(0.15);
	EXPECT_NEAR(512, canvas->window()->presentationFrame().y, 1);
	EXPECT_EQ(&screen(), canvas->window()->screen());
	EXPECT_EQ(canvas, AnalyticsAdCanvasViewController::getOpenCanvasController());
	advance(0.16);
	EXPECT_FALSE(canvas->window()->screen());
	EXPECT_FALSE(canvas->windowOpen());
	EXPECT_FALSE(AnalyticsAdCanvasViewController::getOpenCanvasController());
	EXPECT_EQ(delegate.heard, (std::vector<std::string>{"display banner", "close"}));
	advance(0.01);
	EXPECT_EQ((Rect{224, 900, 320, 50}), screen().contentBounds());
	// The banner takes taps again.
	EXPECT_TRUE(tap({300, 925}));
	EXPECT_TRUE(AnalyticsAdCanvasViewController::getOpenCanvasController());
}

// A canvas page on a closed port of this machine cannot be reached.
TEST_F(AdCanvas, APageThatCannotLoadShowsTheFailurePanelWhoseCancelClosesTheCanvas)
{
	int closedPort = 0;
	close(listenOnLoopback(closedPort));
	AnalyticsAPI::setCanvasURL("http://127.0.0.1:" + std::to_string(closedPort) + "/getCanvas.do");
	const std::shared_ptr<AnalyticsAdCanvasViewController> canvas = openCanvas();
	testsupport::pumpUntil([&] { return canvas->unavailablePanelShown() || !canvas->webView().view->loading(); });
	advance(0.35);
	ASSERT_TRUE(canvas->unavailablePanelShown());
	ASSERT_TRUE(canvas->unavailablePanel());
	const Label* label = nullptr;
	const Button* button = nullptr;
	for (const auto& part : canvas->unavailablePanel()->subviews())
	{
		label = label ? label : dynamic_cast<const Label*>(part.get());
		button = button ? button : dynamic_cast<const Button*>(part.get());
	}
	ASSERT_TRUE(label && button);
	EXPECT_EQ("Internet unavailable", label->text());
	EXPECT_EQ("Cancel", button->title());
	// The panel covers the canvas, bar included.
	EXPECT_EQ(CANVAS_COLOUR, at(screen(), shownArea(*canvas->navigationBar()).centre()));
	EXPECT_GT(countNear(screen(), shownArea(*label), BLACK, 60), 50);
	EXPECT_GT(countNear(screen(), shownArea(*button), WHITE, 2), 1000);
	EXPECT_GT(countNear(screen(), shownArea(*button), Pixel{50, 79, 133, 255}, 40), 20);
	savePicture(screen(), "canvas-unavailable");

	ASSERT_TRUE(tap(shownArea(*button).centre()));
	advance(0.35);
	EXPECT_FALSE(canvas->window()->screen());
	EXPECT_FALSE(AnalyticsAdCanvasViewController::getOpenCanvasController());
}

// The Part's landscape canvas: laid out 480 x 320 and turned a quarter onto the 320 x 480 screen.
TEST_F(AdCanvas, ALandscapeCanvasIsTurnedOntoTheScreen)
{
	AnalyticsAPI::openCatalog("banner", "landscapeRight", false);
	const std::shared_ptr<AnalyticsAdCanvasViewController> canvas = AnalyticsAdCanvasViewController::getOpenCanvasController();
	ASSERT_TRUE(canvas);
	advance(0.01);
	const Rect bar = shownArea(*canvas->navigationBar());
	// 32 points across and 480.1 down the screen, on its right edge.
	EXPECT_NEAR(32 * 1024 / 480.0f, bar.width, 0.2f);
	EXPECT_NEAR(1024, bar.height, 0.5f);
	EXPECT_NEAR(725.3f, bar.maxX(), 0.2f);
	savePicture(screen(), "canvas-landscape");
	canvas->cancel();
	EXPECT_FALSE(canvas->window()->screen());
}

// A page of one colour, read from a file, fills the canvas's page area once the web engine has
// loaded it, drawn at the screen's pixels: a line half a point wide is one pixel wide on the
// screen, where a page drawn at a pixel a point and scaled up would make it two or three; and the
// page fills the view to its edge.
TEST_F(AdCanvas, ThePageIsDrawnInTheCanvasAtTheScreensScale)
{
	const testsupport::TemporaryDirectory directory(::testing::TempDir());
	const std::string page = directory.file("page.html");
	std::ofstream(page) << "<html><body style=\"margin:0;background:#20c040\">"
		"<div style=\"position:absolute;left:300px;top:0;width:0.5px;height:100%;background:#000\"></div>"
		"<p style=\"margin:0;padding:40px 12px;font:15px sans-serif\">Wood, stone and glass stand between your orbs and the crew.</p>"
		"</body></html>";

	PageRun run(application, "file://" + page);
	application.run(run);
	ASSERT_TRUE(run.canvas);
	EXPECT_FALSE(run.canvas->unavailablePanelShown());
	ASSERT_EQ(1.0f, run.canvas->webView().alpha);
	screen().paint();
	const Rect area = shownArea(*run.canvas->webView().view);
	EXPECT_GT(countNear(screen(), area, Pixel{32, 192, 64, 255}, 3), area.width * area.height * 0.8f);
	const int y = static_cast<int>(area.centre().y);
	int dark = 0;
	for (int x = static_cast<int>(area.x); x < static_cast<int>(area.maxX()); ++x)
		dark += near(pixelAt(screen(), x, y), BLACK, 40);
	EXPECT_EQ(1, dark);
	// The page reaches the view's edge, though the engine draws its 682.7 pixels as 682.
	const Pixel edge = pixelAt(screen(), static_cast<int>(area.maxX()) - 1, y);
	EXPECT_TRUE(near(Pixel{32, 192, 64, 255}, edge, 3)) << edge;
	savePicture(screen(), "canvas-page");
}

} // namespace
