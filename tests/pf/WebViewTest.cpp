#include <pf/Launcher.h>
#include <pf/OrientationObserver.h>
#include <pf/WebView.h>
#include <pf/WebViewImpl.h>
#include <pf/WebViewObserver.h>
#include <platform/Application.h>
#include <platform/HeadlessApplication.h>
#include <platform/WebPage.h>
#include <platform/views/Screen.h>
#include <platform/views/WebPageView.h>
#include <support/LoopbackHttpServer.h>
#include <support/SharedWebEngine.h>
#include <support/TemporaryDirectory.h>
#include <support/WebPageWaits.h>
#include <gtest/gtest.h>
#include <array>
#include <cstdio>
#include <fstream>
#include <unistd.h>

using pf::NMWebViewController;

namespace
{

struct Observer : pf::WebViewObserver
{
	bool openLinks = true;
	std::vector<std::string> events;
	void onUrlLoadCompleted(bool success, const lang::String& title, pf::WebView* view) override
	{
		events.push_back(std::string(success ? "loaded " : "failed ") + title.c_str() + (view == m_webView ? "" : " (wrong view)"));
	}
	bool onLinkClicked(const lang::String& url, pf::WebView*) override
	{
		events.push_back(std::string("link ") + url.c_str());
		return openLinks;
	}
};

// A headless application that records the URLs it is asked to open, and pages in a folder of
// the test's own. The tests share one start of the web engine.
struct WebViewTest : testing::Test
{
	static void SetUpTestSuite() { testsupport::SharedWebEngine::hold(); }
	static void TearDownTestSuite() { testsupport::SharedWebEngine::release(); }

	WebViewTest()
	{
		platform::LaunchOptions options;
		options.headless = true;
		application = std::make_unique<platform::HeadlessApplication>(options);
	}

	std::string page(const std::string& name, const std::string& html)
	{
		const std::string path = folder.file(name);
		std::ofstream(path) << html;
		return "file://" + path;
	}

	// Runs the web engine and the main thread's work until the condition holds.
	template <class Condition>
	void runUntil(const Condition& condition)
	{
		testsupport::pumpUntil(condition, &application->mainQueue());
	}

	// Runs until a script's answer comes from the view's page: whatever the engine began for the
	// page before it was asked, a load that a decision let through or the engine's own error page,
	// has started by then.
	void roundTrip(pf::WebView& view)
	{
		bool answered = false;
		view.impl()->controller().view()->evaluateScript("undefined", [&](const std::string&) { answered = true; });
		runUntil([&] { return answered; });
	}

	testsupport::TemporaryDirectory folder;
	std::unique_ptr<platform::HeadlessApplication> application;
};

// A pixel of the screen's picture: red, green, blue, alpha (premultiplied).
std::array<int, 4> pixelAt(const platform::Screen& screen, int x, int y)
{
	const uint8_t* p = screen.pixels() + static_cast<size_t>(y) * screen.stride() + x * 4;
	return {p[2], p[1], p[0], p[3]};
}

void centreOf(const pf::AffineTransform& t, float x, float y, float& outX, float& outY)
{
	outX = t.a * x + t.c * y + t.tx;
	outY = t.b * x + t.d * y + t.ty;
}

} // namespace

TEST_F(WebViewTest, LinksFollowTheObserversDecision)
{
	lang::Ptr<pf::WebView> view(new pf::WebView(0, 0, 50, 100));
	NMWebViewController& controller = view->impl()->controller();
	const lang::String url("https://example.org/next");

	EXPECT_FALSE(controller.shouldStartLoadWithRequest(url, NMWebViewController::NAVIGATION_LINK_CLICKED));
	EXPECT_TRUE(controller.shouldStartLoadWithRequest(url, NMWebViewController::NAVIGATION_FORM_SUBMITTED));
	EXPECT_TRUE(controller.shouldStartLoadWithRequest(url, NMWebViewController::NAVIGATION_OTHER));
	ASSERT_EQ(1u, application->openedURLs().size());

	Observer observer;
	observer.openLinks = false;
	view->setObserver(&observer);
	view->setObserver(nullptr);
	EXPECT_FALSE(controller.shouldStartLoadWithRequest(url, NMWebViewController::NAVIGATION_LINK_CLICKED));
	EXPECT_EQ(1u, application->openedURLs().size());
	observer.openLinks = true;
	EXPECT_FALSE(controller.shouldStartLoadWithRequest(url, NMWebViewController::NAVIGATION_LINK_CLICKED));
	EXPECT_EQ(2u, application->openedURLs().size());
	EXPECT_EQ((std::vector<std::string>{"link https://example.org/next", "link https://example.org/next"}), observer.events);
}

TEST_F(WebViewTest, ALoadReportsTheTitleItsScriptGivesOrFailsOnce)
{
	lang::Ptr<pf::WebView> view(new pf::WebView(0, 0, 50, 100));
	Observer observer;
	view->setObserver(&observer);
	const std::string titled = page("news.html", "<html><head><title>Static</title></head>"
		"<body><script>document.title = 'Nelma News [hjsdu]';</script></body></html>");
	view->loadUrl(lang::String(titled.c_str()));
	runUntil([&] { return !observer.events.empty(); });
	EXPECT_EQ(std::vector<std::string>{"loaded Nelma News [hjsdu]"}, observer.events);

	// The engine's own error page, which would follow a failure, is not loaded.
	int closedPort = 0;
	close(listenOnLoopback(closedPort));
	const std::string failing[] = {"http://127.0.0.1:" + std::to_string(closedPort) + "/",
		"nosuchscheme://page", titled + ".missing"};
	for (const std::string& url : failing)
	{
		observer.events.clear();
		view->loadUrl(lang::String(url.c_str()));
		runUntil([&] { return !observer.events.empty(); });
		roundTrip(*view);
		EXPECT_FALSE(view->impl()->controller().loading()) << url;
		EXPECT_EQ(std::vector<std::string>{"failed "}, observer.events) << url;
	}

	// Released while it loads, the overlay reports nothing, also by the time another overlay's load
	// of the same page has been reported.
	observer.events.clear();
	view->loadUrl(lang::String(titled.c_str()));
	view = nullptr;
	lang::Ptr<pf::WebView> later(new pf::WebView(0, 0, 50, 100));
	Observer laterObserver;
	later->setObserver(&laterObserver);
	later->loadUrl(lang::String(titled.c_str()));
	runUntil([&] { return !laterObserver.events.empty(); });
	EXPECT_EQ(std::vector<std::string>{"loaded Nelma News [hjsdu]"}, laterObserver.events);
	EXPECT_TRUE(observer.events.empty());
}

TEST_F(WebViewTest, APageIsDrawnInItsRectangleOnceShownAndTurnsWithTheGame)
{
	// A red page with a blue square of 20 pixels in its top left corner.
	const std::string url = page("colours.html", "<html><body style='margin:0;background:#ff0000'>"
		"<div style='width:20px;height:20px;background:#0000ff'></div></body></html>");
	platform::Screen& screen = application->screen();
	const struct
	{
		int orientation;
		// Where the page's top left corner and the square's middle show on the portrait screen.
		int redX, redY, blueX, blueY;
	} cases[] = {
		{0, 150, 80, 110, 90},
		// The game's landscape point (x, y) shows at (768 - y, x) for orientation 1, and at
		// (y, 1024 - x) for orientation 3.
		{1, 668, 150, 678, 110},
		{3, 100, 874, 90, 914},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.orientation);
		const int before = gCurrentOrientation;
		gCurrentOrientation = c.orientation;
		// Origin (100, 80), 150 high and 200 wide.
		lang::Ptr<pf::WebView> view(new pf::WebView(100, 80, 150, 200));
		gCurrentOrientation = before;
		Observer observer;
		view->setObserver(&observer);
		view->loadUrl(lang::String(url.c_str()));
		runUntil([&] { return !observer.events.empty() && !platform::WebPage::anySettling(); });
		screen.advance(0);
		screen.paint();
		EXPECT_FALSE(screen.visible());

		view->show();
		screen.advance(350000);
		screen.paint();
		EXPECT_NEAR(128, pixelAt(screen, c.redX, c.redY)[3], 3);
		screen.advance(700000);
		screen.paint();
		EXPECT_EQ((std::array<int, 4>{255, 0, 0, 255}), pixelAt(screen, c.redX, c.redY));
		EXPECT_EQ((std::array<int, 4>{0, 0, 255, 255}), pixelAt(screen, c.blueX, c.blueY));

		view->hide();
		screen.paint();
		EXPECT_EQ(0, pixelAt(screen, c.redX, c.redY)[3]);
	}
}

TEST_F(WebViewTest, ALinkTappedGoesToTheObserverAndAScriptedNavigationLoadsInside)
{
	const std::string second = page("second.html", "<html><head><title>Second</title></head></html>");
	// A link to a page of the test's own: one that a decision let through would load in the page's own
	// web process, whose answers come in order.
	const std::string links = page("links.html", "<html><head><title>Links</title></head><body style='margin:0'>"
		"<a href='" + second + "' style='display:block;width:200px;height:150px'>More</a></body></html>");
	lang::Ptr<pf::WebView> view(new pf::WebView(0, 0, 150, 200));
	Observer observer;
	view->setObserver(&observer);
	view->loadUrl(lang::String(links.c_str()));
	runUntil([&] { return !observer.events.empty() && !platform::WebPage::anySettling(); });
	view->show();
	application->screen().advance(1000000);

	auto tap = [&] {
		EXPECT_TRUE(application->screen().touch(platform::TouchPhase::Began, 1, {100, 75}));
		EXPECT_TRUE(application->screen().touch(platform::TouchPhase::Ended, 1, {100, 75}));
	};
	// Refused by the observer: nothing opens and the page stays.
	observer.openLinks = false;
	observer.events.clear();
	tap();
	runUntil([&] { return !observer.events.empty(); });
	roundTrip(*view);
	EXPECT_FALSE(view->impl()->controller().loading());
	EXPECT_EQ(std::vector<std::string>{"link " + second}, observer.events);
	EXPECT_TRUE(application->openedURLs().empty());

	// Allowed: the launcher opens it outside, and the page still stays.
	observer.openLinks = true;
	observer.events.clear();
	tap();
	runUntil([&] { return !application->openedURLs().empty(); });
	roundTrip(*view);
	EXPECT_FALSE(view->impl()->controller().loading());
	EXPECT_EQ(std::vector<std::string>{second}, application->openedURLs());
	EXPECT_EQ(std::vector<std::string>{"link " + second}, observer.events);

	// A page's own script goes on inside the overlay; the page it leaves may be reported first.
	observer.events.clear();
	const std::string scripted = page("scripted.html", "<html><body><script>location.href = '" + second + "';</script></body></html>");
	view->loadUrl(lang::String(scripted.c_str()));
	runUntil([&] { return !observer.events.empty() && observer.events.back() == "loaded Second"; });
	EXPECT_EQ(std::vector<std::string>{second}, application->openedURLs());
}

TEST_F(WebViewTest, TurnsWithLandscapeOrientationsOnly)
{
	pf::WebViewImpl impl(0, 0, 100, 50);
	NMWebViewController& controller = impl.controller();
	// View transforms apply the step added last first: the centre (50, 25) moves by the last
	// translation, turns, then moves by the first.
	controller.orientationChanged(1);
	float x = 0, y = 0;
	centreOf(controller.transform(), 50, 25, x, y);
	EXPECT_NEAR(668, x, 1e-3);
	EXPECT_NEAR(75, y, 1e-3);
	const pf::AffineTransform turned = controller.transform();
	controller.orientationChanged(0);
	controller.orientationChanged(2);
	EXPECT_TRUE(turned == controller.transform());
	controller.orientationChanged(3);
	centreOf(controller.transform(), 50, 25, x, y);
	EXPECT_NEAR(0, x, 1e-3);
	EXPECT_NEAR(899, y, 1e-3);
}

TEST_F(WebViewTest, OnlyTheObservingOverlayClearsTheObserverSlot)
{
	lang::Ptr<pf::WebView> older(new pf::WebView(0, 0, 10, 10));
	lang::Ptr<pf::WebView> newer(new pf::WebView(0, 0, 10, 10));
	EXPECT_EQ(newer->impl(), gOrientationObserver);
	older = nullptr;
	EXPECT_EQ(newer->impl(), gOrientationObserver);
	newer = nullptr;
	EXPECT_EQ(nullptr, gOrientationObserver);
}
