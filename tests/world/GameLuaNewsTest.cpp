#include "WorldFixture.h"
#include "support/EngineProcesses.h"
#include "support/WebPageWaits.h"
#include <pf/OrientationObserver.h>
#include <pf/WebViewImpl.h>
#include <platform/HeadlessApplication.h>
#include <platform/WebPage.h>
#include <fstream>
#include <memory>

namespace {

/** The platform application that carries the page loads; made before the world and released after it. */
struct NewsPlatform
{
	std::unique_ptr<platform::HeadlessApplication> application;

	NewsPlatform()
	{
		platform::LaunchOptions options;
		options.headless = true;
		application = std::make_unique<platform::HeadlessApplication>(options);
	}
};

/** A game world whose news pages are local files: "news.html" is the news page, "other.html" is not. */
class GameLuaNewsTest : public NewsPlatform, public WorldFixture
{
protected:
	GameLuaNewsTest()
	{
		// Pages that show something, whose pictures a settled page has.
		std::ofstream(files.dataFile("news.html")) << "<html><head><title>Nelma News [hjsdu]</title></head><body>News</body></html>";
		std::ofstream(files.dataFile("other.html")) << "<html><head><title>Nelma News</title></head><body>Other</body></html>";
	}

	std::string url(const std::string& name)				{ return "file://" + files.dataFile(name); }

	pf::NMWebViewController& controller()					{ return world->m_webView->impl()->controller(); }

	/** Runs the web engine and the main thread's work until the view's page has settled. */
	void finishLoad()
	{
		testsupport::pumpUntil([] { return !platform::WebPage::anySettling(); }, &application->mainQueue());
		application->mainQueue().runPending();
	}
};

TEST_F(GameLuaNewsTest, NothingHappensWithoutAView)
{
	run("world.showNelmaNews() world.hideNelmaNews() world.loadNelmaNewsContent('" + url("news.html") + "')"
		" world.reloadNelmaNewsContent() world.destroyNelmaNews()");
	EXPECT_TRUE(boolean("world.nelmaNewsIsShown == nil and world.nelmaNewsURLIsLoaded == nil"));

	run("world.createNelmaNews(0, 0, 50, 100) world.showNelmaNews()");
	EXPECT_TRUE(boolean("world.nelmaNewsIsShown"));
	EXPECT_TRUE(controller().visible());
	run("world.hideNelmaNews()");
	EXPECT_FALSE(boolean("world.nelmaNewsIsShown"));
	EXPECT_FALSE(controller().visible());
}

TEST_F(GameLuaNewsTest, OnlyTheNewsPageCountsAsLoaded)
{
	// An address without a scheme names a file of the game's data.
	const struct
	{
		std::string address;
		bool loaded;
	} cases[] = {
		{url("news.html"), true},
		{url("other.html"), false},
		{url("missing.html"), false},
		{"news.html", true},
		{"other.html", false},
	};
	run("world.createNelmaNews(0, 0, 50, 100)");
	for (const auto& c : cases)
	{
		run("world.nelmaNewsURLIsLoaded = true world.loadNelmaNewsContent('" + c.address + "')");
		// The report comes later, on the main thread.
		EXPECT_FALSE(boolean("world.nelmaNewsURLIsLoaded")) << c.address;
		finishLoad();
		EXPECT_EQ(c.loaded, boolean("world.nelmaNewsURLIsLoaded")) << c.address;
	}

	run("world.loadNelmaNewsContent('" + url("news.html") + "')");
	finishLoad();
	run("world.reloadNelmaNewsContent()");
	EXPECT_FALSE(boolean("world.nelmaNewsURLIsLoaded"));
	finishLoad();
	EXPECT_TRUE(boolean("world.nelmaNewsURLIsLoaded"));
}

// The news page made, given its page and destroyed within one frame, as a Close right after News
// does, leaves no process of the web engine behind; no one pumps the engine after it.
TEST_F(GameLuaNewsTest, ANewsPageClosedInTheFrameItOpenedLeavesNoWebProcess)
{
	run("world.createNelmaNews(0, 0, 50, 100) world.loadNelmaNewsContent('" + url("news.html") + "') world.destroyNelmaNews()");
	testsupport::waitForEngineProcessesToEnd();
}

TEST_F(GameLuaNewsTest, ANewViewTakesTheNewRectangle)
{
	// Turned views show where their frame is.
	const int orientation = gCurrentOrientation;
	gCurrentOrientation = 1;
	run("world.createNelmaNews(0, 0, 50, 100) world.createNelmaNews(10, 20, 60, 200)");
	const pf::AffineTransform first = controller().transform();
	run("world.destroyNelmaNews() world.createNelmaNews(10, 20, 60, 200)");
	const pf::AffineTransform second = controller().transform();
	gCurrentOrientation = orientation;

	// The web view's frame is origin x, origin y, width, height.
	pf::WebViewImpl original(0, 0, 100, 50);
	pf::WebViewImpl moved(10, 20, 200, 60);
	original.controller().orientationChanged(1);
	moved.controller().orientationChanged(1);
	for (const auto& [shown, expected] : {std::pair(first, original.controller().transform()), std::pair(second, moved.controller().transform())})
	{
		EXPECT_FLOAT_EQ(expected.tx, shown.tx);
		EXPECT_FLOAT_EQ(expected.ty, shown.ty);
	}
	EXPECT_NE(first.tx, second.tx);
}

} // namespace
