/*
 * Exercises banner ad views and the canvas a tap can open, feeding them answers built with
 * AdAnswerWriter and published through the AdTest fixture, whose clock, alerts, referral tasks,
 * onScreen flag and session the tests drive and inspect. The banner tests cover the canvas and
 * store addresses, click actions, layout by orientation, heartbeat refresh and detaching. The
 * canvas tests cover the list's geometry and dragging, store links, a session that cannot be
 * written, row navigation, pausing and the catalog, with one web engine held for the whole
 * CanvasTest suite. The death tests check that a process exits cleanly with a canvas or banners
 * still alive.
 */
#include "AdTestSupport.h"
#include "support/SharedWebEngine.h"
#include <agent/ads/AnalyticsAdCanvasView.h>
#include <agent/ads/AnalyticsAdDelegate.h>
#include <agent/ads/AnalyticsAdListView.h>
#include <agent/ads/AnalyticsAdNavigationDelegate.h>
#include <agent/ads/AnalyticsOffer.h>
#include <platform/KeyedArchive.h>
#include <platform/WebPage.h>
#include <platform/views/WebPageView.h>
#include <fstream>

namespace {

using AdViewTest = AdTest;

// The orientation string goes through unchanged, so tests can try other cases and embedded zero
// bytes.
std::shared_ptr<AnalyticsAdView> banner(const std::string& orientation = "portrait", bool autoRefresh = false)
{
	AnalyticsAdPlacement placement;
	placement.hook = "banner";
	placement.parent.name = "parent";
	placement.orientation = orientation;
	placement.autoRefresh = autoRefresh;
	return AnalyticsAdView::create(AnalyticsAdParser::fastAdWithHook("banner", "parent"), placement);
}

TEST_F(AdViewTest, PageAddressesCarryTheSessionAndTheAd)
{
	AnalyticsAd ad;
	ad.adId = 12;
	ad.canvasId = 34;
	ad.adCookie = "\x01\xAB";
	// The impression exists before the clock moves, so the query carries its time (its) and the
	// later time (ats) as separate fields; the cookie bytes appear as lowercase hex, ac=01ab, and
	// the hook's space as %20.
	std::shared_ptr<AnalyticsAdImpression> impression = AnalyticsAdImpression::create("a hook", 1);
	clock.advance(2);
	const std::string pid = AnalyticsSession::phoneID();
	const std::string query = "?apik=KEY&cid=34&adid=12&pid=" + pid + "&sid=1700000000000&its=5000&hid=a%20hook&ac=01ab&ats=1700000007000";
	// Orientation is matched without regard to case: "" and "PORTRAIT" give the portrait canvas,
	// "Landscape" the landscape one, and false picks appStoreURL whatever the orientation.
	EXPECT_EQ(AnalyticsAdView::webUrlForCanvas(true, "a hook", ad, impression.get(), ""), AnalyticsAPI::canvasURL() + query);
	EXPECT_EQ(AnalyticsAdView::webUrlForCanvas(true, "a hook", ad, impression.get(), "PORTRAIT"), AnalyticsAPI::canvasURL() + query);
	EXPECT_EQ(AnalyticsAdView::webUrlForCanvas(true, "a hook", ad, impression.get(), "Landscape"), AnalyticsAPI::landscapeCanvasURL() + query);
	EXPECT_EQ(AnalyticsAdView::webUrlForCanvas(false, "a hook", ad, impression.get(), ""), AnalyticsAPI::appStoreURL() + query);
	// Offer addresses carry cid=0 whatever the ad's canvas id.
	EXPECT_EQ(AnalyticsAdView::webUrlForOffer("a hook", ad, impression.get()),
		AnalyticsAPI::appStoreURL() + "?apik=KEY&cid=0&adid=12&pid=" + pid + "&sid=1700000000000&its=5000&hid=a%20hook&ac=01ab&ats=1700000007000");
}

TEST_F(AdViewTest, ClickActions)
{
	struct Case
	{
		std::int64_t clickAction, canvasId;
		bool canvas, alert, store;
	};
	// Per case, a click action and canvas id with the expected result: action 1 with canvas 0 goes
	// to the store rather than a canvas, action 2 shows one alert, and action 4 goes to the store.
	const Case cases[] = {
		{0, 5, true, false, false},
		{1, 5, true, false, false},
		{1, 0, false, false, true},
		{2, 5, false, true, false},
		{4, 5, false, false, true},
	};
	for (const Case& c : cases)
	{
		publish(AdAnswerWriter().banner({{1, 11, c.canvasId}}).clickAction("banner", c.clickAction));
		// Reset per case so a canvas, alert or referral left by one case cannot satisfy the next.
		AnalyticsAdAssignment::recreateInstance();
		alerts.clear();
		referrals.tasks.clear();
		AnalyticsAdCanvasViewController::freeOpenCanvasController();
		std::shared_ptr<AnalyticsAdView> view = banner();
		view->touchesEnded(1);
		std::shared_ptr<AnalyticsAdCanvasViewController> canvas = AnalyticsAdCanvasViewController::getOpenCanvasController();
		EXPECT_EQ(canvas != nullptr, c.canvas) << c.clickAction;
		EXPECT_EQ(alerts.size(), c.alert ? 1u : 0u) << c.clickAction;
		EXPECT_EQ(referrals.tasks.size(), c.store ? 1u : 0u) << c.clickAction;
		const std::string base = c.canvas ? AnalyticsAPI::canvasURL() : AnalyticsAPI::appStoreURL();
		// rfind with position 0 returning 0 is a prefix test on the view's address.
		EXPECT_EQ(view->webUrl().rfind(base + "?", 0), 0u) << view->webUrl();
		if (canvas)
		{
			EXPECT_EQ(canvas->webView().requestedUrl, view->webUrl());
		}
	}
}

TEST_F(AdViewTest, DeclinedStoreAlertOpensNothingAndATapWithoutAnAdIsIgnored)
{
	publish(AdAnswerWriter().banner({{1, 11}}).clickAction("banner", 2));
	std::shared_ptr<AnalyticsAdView> view = banner();
	view->touchesEnded(1);
	// Action 2 asks before leaving; answering with button 0 declines, so no store referral is
	// queued.
	ASSERT_EQ(alerts, std::vector<std::string>{AnalyticsAdView::STORE_ALERT_MESSAGE});
	answerAlert(0);
	EXPECT_TRUE(referrals.tasks.empty());
	std::vector<std::int32_t> states;
	for (const AnalyticsAdState& state : view->adImpression()->adStates())
		states.push_back(state.state);
	EXPECT_EQ(states, (std::vector<std::int32_t>{1, 2, 3, 4, 7}));

	// Recreating both parser instances drops the published answer, so the next banner has no ad:
	// it is hidden, a tap is ignored and its state stays at 1.
	AnalyticsAdParser::recreateInstance();
	AnalyticsAdParser::recreateOldInstance();
	std::shared_ptr<AnalyticsAdView> empty = banner();
	EXPECT_TRUE(empty->hidden());
	empty->touchesEnded(1);
	EXPECT_EQ(empty->adImpression()->currentState(), 1);
	EXPECT_EQ(empty->webUrl(), "");
}

TEST_F(AdViewTest, LayoutFollowsTheThemeAndRefreshReplacesTheElements)
{
	publish(AdAnswerWriter().banner({{1, 11}, {2, 12}}));
	std::shared_ptr<AnalyticsAdView> portrait = banner();
	EXPECT_FALSE(portrait->hidden());
	// Six subviews both before and after refreshWithAd show that a refresh replaces the elements
	// rather than adding to them.
	EXPECT_EQ(portrait->subviews().size(), 6u);
	EXPECT_EQ(portrait->element("appName")->text, "App");
	EXPECT_FLOAT_EQ(portrait->frame().width, 10);
	EXPECT_TRUE(portrait->element("advertiser")->hidden);
	portrait->refreshWithAd();
	EXPECT_EQ(portrait->subviews().size(), 6u);
	EXPECT_EQ(portrait->ad()->adId, 2);

	std::shared_ptr<AnalyticsAdView> landscape = banner("LANDSCAPE");
	EXPECT_FLOAT_EQ(landscape->frame().height, landscape->landscapeFrame().height);
	EXPECT_FLOAT_EQ(landscape->element("appName")->frame.x, landscape->landscapeAppNameFrame().x);
	EXPECT_FLOAT_EQ(portrait->element("icon")->frame.width, portrait->portraitIconFrame().width);
	EXPECT_FALSE(landscape->element("advertiser")->hidden);
	EXPECT_TRUE(landscape->element("portraitBackground")->hidden);
	// Landscape text takes the Arial styles that themeExtension writes, not the theme's Helvetica.
	EXPECT_EQ(landscape->element("appName")->font, "Arial");
}

TEST_F(AdViewTest, OrientationsAreComparedWholeAZeroByteIncluded)
{
	publish(AdAnswerWriter().banner({{1, 11}}));
	// Eleven bytes: "landscape", a zero byte and "x"; a comparison stopping at the zero byte would
	// see "landscape", a whole-string comparison does not.
	const std::string landscapeAndMore("landscape\0x", 11);
	EXPECT_FALSE(banner("Landscape")->element("advertiser")->hidden);
	EXPECT_TRUE(banner(landscapeAndMore)->element("advertiser")->hidden);

	AnalyticsAdPlacement placement;
	placement.hook = "banner";
	for (const auto& [orientation, landscape] : std::vector<std::pair<std::string, bool>>{{"landscape", true}, {landscapeAndMore, false}})
	{
		placement.orientation = orientation;
		std::shared_ptr<AnalyticsAdCanvasView> row = AnalyticsAdCanvasView::create(AnalyticsAdParser::fastAdWithHook("banner", "rows"), placement);
		EXPECT_EQ(row->frame().height == row->landscapeFrame().height, landscape) << orientation.size();
	}

	AnalyticsAd ad;
	// Ten bytes, "portrait" plus a zero and "x", do not equal "portrait", so the canvas address is
	// the landscape one.
	EXPECT_EQ(AnalyticsAdView::webUrlForCanvas(true, "h", ad, nullptr, std::string("portrait\0x", 10)).rfind(AnalyticsAPI::landscapeCanvasURL(), 0), 0u);
}

TEST_F(AdViewTest, RefreshRunsOnTheHeartbeatWhileOnScreen)
{
	// With refresh 0 in the properties, the first refresh is still due one second after creation.
	publish(AdAnswerWriter().banner({{1, 11}, {2, 12}}).properties(0, 5, 3, "2", "1"));
	std::shared_ptr<AnalyticsAdView> view = banner("portrait", true);
	ASSERT_TRUE(view->refreshDue());
	EXPECT_EQ(*view->refreshDue(), AnalyticsAdImpression::nowMillis() + 1000);
	EXPECT_EQ(view->ad()->adId, 1);
	clock.advance(1);
	view->handleHeartBeat();
	EXPECT_EQ(view->ad()->adId, 2);
	EXPECT_EQ(view->adImpression()->currentState(), AnalyticsAdView::RESULT_SEEN);

	// A heartbeat while off screen clears the due time, and later heartbeats don't refresh even
	// after five seconds; the next heartbeat on screen sets a new due time one second ahead.
	onScreen = false;
	view->handleHeartBeat();
	EXPECT_FALSE(view->refreshDue());
	clock.advance(5);
	view->handleHeartBeat();
	EXPECT_EQ(view->ad()->adId, 2);
	onScreen = true;
	view->handleHeartBeat();
	EXPECT_EQ(*view->refreshDue(), AnalyticsAdImpression::nowMillis() + 1000);
}

TEST_F(AdViewTest, ABannerRemovedFromItsSuperviewIsOffScreenAndStopsRefreshing)
{
	// With the onScreen hook cleared, whether the view is attached to a superview is what decides
	// refreshing.
	AnalyticsAdView::Hooks hooks = AnalyticsAdView::hooks();
	hooks.onScreen = nullptr;
	AnalyticsAdView::setHooks(hooks);
	publish(AdAnswerWriter().banner({{1, 11}}));
	std::shared_ptr<AnalyticsAdView> view = banner("portrait", true);
	ASSERT_TRUE(view->attached());
	view->handleHeartBeat();
	ASSERT_TRUE(view->refreshDue());
	AnalyticsUtil::removeViewFromSuperview(view.get());
	// Removing a null view must be tolerated.
	AnalyticsUtil::removeViewFromSuperview(nullptr);
	EXPECT_FALSE(view->attached());
	view->handleHeartBeat();
	EXPECT_FALSE(view->refreshDue());
}

class CanvasPages : public AdTest
{
protected:
	// Rows "Analytics_Canvas_Hook_1" to rowsWithAds of distinct ads, the list header and a canvas ad.
	void answer(int rowsWithAds, int maxShown, const std::string& atStart, bool header = true)
	{
		AdAnswerWriter writer;
		std::vector<AdAnswerWriter::Ad> ads;
		std::vector<std::pair<std::string, std::pair<int, int>>> hooks = {{"banner", {1, 1}}};
		for (int i = 1; i <= rowsWithAds; ++i)
		{
			// Each row gets its own ad id from 101 on, sharing image 11 and canvas 9.
			ads.push_back({100 + i, 11, 9});
			hooks.push_back({"Analytics_Canvas_Hook_" + std::to_string(i), {2, 1}});
		}
		// Block 1 holds the banner's ad with canvas 9, so a tap opens a canvas; block 2 feeds the
		// rows, with refresh 20 and one maximum for both orientations.
		writer.images({{11}}).theme(1, 0, 0).hooks(hooks).adBlock(1, {{1, 11, 9}}).adBlock(2, ads)
			.properties(20, maxShown, maxShown, atStart, atStart);
		// Without this header code the list stays hidden, as the fourth case of
		// ListGeometryFollowsTheAdsFound shows.
		if (header)
			writer.imageCode(11, AnalyticsAdCanvasViewController::HEADER_IMAGE_CODE);
		publish(writer);
	}

	std::shared_ptr<AnalyticsAdCanvasViewController> openCanvas()
	{
		std::shared_ptr<AnalyticsAdView> view = banner();
		view->touchesEnded(1);
		std::shared_ptr<AnalyticsAdCanvasViewController> canvas = AnalyticsAdCanvasViewController::getOpenCanvasController();
		EXPECT_TRUE(canvas);
		return canvas;
	}
};

// Its tests share one start of the web engine.
class CanvasTest : public CanvasPages
{
protected:
	// Held for the whole suite and released after its last test, so each test doesn't start the
	// engine again.
	static void SetUpTestSuite() { testsupport::SharedWebEngine::hold(); }
	static void TearDownTestSuite() { testsupport::SharedWebEngine::release(); }
};

// A program may end with a canvas open and its page loading: the canvas, held to the end, goes
// with the program's exit handlers, and the web engine outlives its page; the program ends with
// its own exit code, touching nothing freed. In a process of its own, which the test runs again up
// to the exit.
using CanvasDeathTest = CanvasPages;
TEST_F(CanvasDeathTest, AProgramEndsWithItsCanvasOpen)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	answer(3, 3, "2");
	EXPECT_EXIT(
		{
			bool loading = false;
			{
				const std::shared_ptr<AnalyticsAdCanvasViewController> canvas = openCanvas();
				loading = canvas && canvas->webView().view->loading();
			}
			platform::WebPage::pump();
			std::exit(loading ? 0 : 1);
		},
		::testing::ExitedWithCode(0), "");
}

TEST_F(CanvasTest, ListGeometryFollowsTheAdsFound)
{
	struct Case
	{
		int rowsWithAds, maxShown;
		std::string atStart;
		bool header;
		int upper, shownAt;
		bool hidden;
		std::size_t entries;
	};
	// Portrait: the lower limit is 480 - 29.
	const Case cases[] = {
		{3, 3, "2", true, 451 - 144, 451 - 96, false, 3},
		{2, 3, "2", true, 451 - 96, 451 - 96, false, 2},
		{0, 3, "2", true, 451 - 144, 451, true, 0},
		{3, 3, "2", false, 451 - 144, 451, true, 3},
		{12, 127, "1", true, 451 - 480, 451 - 48, false, 10},
	};
	// Rows are 48 high under a lower limit of 451: three rows put the upper limit 144 above it and
	// "2" at start shows two rows, 96 above; twelve rows with maximum 127 keep ten entries, 480
	// high, and "1" shows one row.
	for (const Case& c : cases)
	{
		answer(c.rowsWithAds, c.maxShown, c.atStart, c.header);
		std::shared_ptr<AnalyticsAdCanvasViewController> canvas = openCanvas();
		canvas->webViewDidFinishLoad();
		AnalyticsAdListView* list = canvas->adListView();
		ASSERT_TRUE(list);
		EXPECT_EQ(list->upperLocationLimit(), c.upper) << c.rowsWithAds;
		EXPECT_EQ(list->frame().y, c.shownAt) << c.rowsWithAds;
		EXPECT_EQ(list->hidden(), c.hidden);
		EXPECT_EQ(list->entries().size(), c.entries);
		// Cancelling must leave no open canvas, so the next case opens a fresh one.
		canvas->cancel();
		EXPECT_FALSE(AnalyticsAdCanvasViewController::getOpenCanvasController());
	}
}

TEST_F(CanvasTest, TapsToggleTheListAndResizeThePage)
{
	answer(3, 3, "5");
	std::shared_ptr<AnalyticsAdCanvasViewController> canvas = openCanvas();
	canvas->webViewDidFinishLoad();
	AnalyticsAdListView& list = *canvas->adListView();
	// A start value of "5" is more than the three rows, so the list opens at its upper limit.
	ASSERT_EQ(list.frame().y, list.upperLocationLimit());
	const float openHeight = canvas->webView().frame.height;
	list.touchesBegan(10);
	list.touchesEnded(10);
	EXPECT_EQ(list.frame().y, list.lowerLocationLimit());
	// Lowering the list gives its 144, three rows of 48, back to the page.
	EXPECT_FLOAT_EQ(canvas->webView().frame.height, openHeight + 144);
	list.touchesBegan(10);
	list.touchesMoved(-1000);
	list.touchesEnded(-1000);
	EXPECT_EQ(list.frame().y, list.upperLocationLimit());
	EXPECT_FLOAT_EQ(canvas->webView().frame.height, openHeight);
}

TEST_F(CanvasTest, StoreLinksLeaveThePageAndAFailedOneRestoresTheCanvas)
{
	answer(3, 3, "2");
	// Store addresses point at port 1 on the local host, where nothing is expected to answer.
	AnalyticsAPI::setAppStoreURL("http://127.0.0.1:1/store");
	std::shared_ptr<AnalyticsAdCanvasViewController> canvas = openCanvas();
	canvas->webViewDidFinishLoad();
	EXPECT_TRUE(canvas->shouldStartLoadWithRequest("http://127.0.0.1:1/page"));
	// A link under the store address is refused by the page and handed to the store connection;
	// the page dims and the list stops taking touches meanwhile.
	EXPECT_FALSE(canvas->shouldStartLoadWithRequest("http://127.0.0.1:1/store?x=1"));
	EXPECT_TRUE(canvas->appStoreConnection());
	EXPECT_FLOAT_EQ(canvas->webView().alpha, AnalyticsAdCanvasViewController::DIMMED_ALPHA);
	EXPECT_FALSE(canvas->adListView()->userInteractionEnabled());
	ASSERT_EQ(referrals.tasks.size(), 1u);
	// Running the queued referral task restores alpha, touches and the list, and leaves no loading
	// view.
	referrals.tasks.front()();
	EXPECT_FLOAT_EQ(canvas->webView().alpha, 1);
	EXPECT_TRUE(canvas->webView().userInteractionEnabled);
	EXPECT_TRUE(canvas->adListView()->userInteractionEnabled());
	EXPECT_FALSE(canvas->loadingViewShown());
}

TEST_F(CanvasTest, WhileTheSessionCannotBeWrittenAdsWorkOnAndNoFailureReachesTheGame)
{
	answer(2, 3, "2");
	AnalyticsAPI::setAdNetworkEnabled(true);
	AnalyticsAPI::setAppStoreURL("http://127.0.0.1:1/store");
	// The session's directory lies under a plain file: every write of the record fails.
	const std::string file = freshDirectory("blocked") + "/file";
	std::ofstream(file) << "not a directory";
	platform::Directories::setLibrary(file + "/library");
	// Confirms the record really cannot be written before ads are exercised.
	ASSERT_THROW(session->recordEvent("unwritten", {}, false), platform::ArchiveError);

	std::shared_ptr<AnalyticsAdView> view;
	// Every ad path below must keep working and throw nothing although each session write fails.
	ASSERT_NO_THROW(view = AnalyticsAPI::getHook("banner", 0, 0, AnalyticsAdParent{"view", nullptr}));
	ASSERT_TRUE(view && view->ad() && view->adImpression());
	EXPECT_NO_THROW(AnalyticsAPI::updateHook(*view));
	EXPECT_EQ(view->adImpression()->currentState(), AnalyticsAdView::RESULT_SEEN);
	AnalyticsOffer offer;
	EXPECT_TRUE(AnalyticsAPI::getOffer("banner", &offer, {{"c", "1"}}));
	EXPECT_EQ(offer.appName, "App");

	view->touchesEnded(1);
	std::shared_ptr<AnalyticsAdCanvasViewController> canvas = AnalyticsAdCanvasViewController::getOpenCanvasController();
	ASSERT_TRUE(canvas);
	EXPECT_NO_THROW(canvas->webViewDidFinishLoad());
	ASSERT_TRUE(canvas->adListView());
	EXPECT_EQ(canvas->adListView()->entries().size(), 2u);
	bool loads = true;
	EXPECT_NO_THROW(loads = canvas->shouldStartLoadWithRequest("http://127.0.0.1:1/store?x=1"));
	EXPECT_FALSE(loads);
	EXPECT_TRUE(canvas->appStoreConnection());
	// Ad events are still logged in the session despite the failing writes.
	EXPECT_FALSE(session->adLog().empty());
}

TEST_F(CanvasTest, ListRowsOpenFurtherCanvasesOnTheSameNavigation)
{
	answer(2, 3, "2");
	std::shared_ptr<AnalyticsAdCanvasViewController> canvas = openCanvas();
	canvas->webViewDidFinishLoad();
	// Rows name the canvas as their parent, carry no sellMessage element and show the advertiser.
	std::shared_ptr<AnalyticsAdView> row = canvas->adListView()->entries().front();
	EXPECT_EQ(row->parentName(), canvas->description());
	EXPECT_EQ(row->element("sellMessage"), nullptr);
	EXPECT_FALSE(row->element("advertiser")->hidden);
	// A row tap pushes another canvas onto the same navigation; popping it empties the pushed
	// list.
	row->touchesEnded(1);
	AnalyticsAdNavigationDelegate& navigation = *canvas->navigation();
	ASSERT_EQ(navigation.pushed().size(), 1u);
	EXPECT_EQ(navigation.navItems().size(), 2u);
	EXPECT_TRUE(navigation.navigationBarShouldPopItem());
	EXPECT_TRUE(navigation.pushed().empty());
	AnalyticsAPI::closeAdCanvas();
	EXPECT_FALSE(canvas->windowOpen());
}

TEST_F(CanvasTest, APauseClosesTheCanvasWithOrWithoutASession)
{
	answer(1, 3, "2");
	openCanvas();
	// Pausing closes the canvas; the second half shows this also holds once the session has ended.
	AnalyticsAPI::pauseSession();
	EXPECT_FALSE(AnalyticsAdCanvasViewController::getOpenCanvasController());
	openCanvas();
	session->endSessionAndSend(false, true);
	ASSERT_FALSE(AnalyticsSession::currentSession());
	AnalyticsAPI::pauseSession();
	EXPECT_FALSE(AnalyticsAdCanvasViewController::getOpenCanvasController());
}

// Records what the application hears of the canvases.
class CanvasDelegate : public AnalyticsAdDelegate
{
public:
	void canvasWillDisplay(const std::string& hook) override { heard.push_back("display " + hook); }
	void canvasWillClose() override { heard.push_back("close"); }
	std::vector<std::string> heard;
};

TEST_F(CanvasTest, TheCatalogOpensAWindowCanvasAndTellsTheDelegate)
{
	answer(1, 3, "2");
	CanvasDelegate delegate;
	AnalyticsAPI::setAdNetworkDelegate(&delegate);
	// An unknown hook opens nothing.
	AnalyticsAPI::openCatalog("missing", "portrait", true);
	EXPECT_FALSE(AnalyticsAdCanvasViewController::getOpenCanvasController());
	// "landscapeLeft" selects the landscape address and navigation bar height; the false argument
	// gives an animation duration of 0.
	AnalyticsAPI::openCatalog("banner", "landscapeLeft", false);
	std::shared_ptr<AnalyticsAdCanvasViewController> canvas = AnalyticsAdCanvasViewController::getOpenCanvasController();
	ASSERT_TRUE(canvas);
	EXPECT_EQ(canvas->webUrl().rfind(AnalyticsAPI::landscapeCanvasURL() + "?", 0), 0u);
	EXPECT_EQ(canvas->adImpression()->adFormat(), AnalyticsAdImpression::FORMAT_CATALOG);
	EXPECT_EQ(canvas->adImpression()->currentState(), AnalyticsAdImpression::STATE_FILLED);
	EXPECT_EQ(canvas->ad()->adId, 1);
	EXPECT_EQ(canvas->adDelegate(), &delegate);
	EXPECT_EQ(canvas->canvasAnimationDuration(), 0);
	EXPECT_FLOAT_EQ(canvas->windowHiddenFrame().x, 320);
	EXPECT_FLOAT_EQ(canvas->navigationBarFrame().height, AnalyticsAdCanvasViewController::NAV_BAR_HEIGHT_LANDSCAPE);
	canvas->cancel();
	EXPECT_FALSE(canvas->windowOpen());
	EXPECT_EQ(delegate.heard, (std::vector<std::string>{"display banner", "close"}));
	// The delegate is a local, so it is cleared before the test returns.
	AnalyticsAdParser::instance()->setAdDelegate(nullptr);
}

// The assignment goes at exit with the banners it holds, whose teardown asks for the assignment:
// each goes once.
TEST_F(AdViewTest, AnExitFreesTheAssignmentAndItsBannersOnce)
{
	publish(AdAnswerWriter().banner({{1, 11}}));
	AnalyticsAPI::setAdNetworkEnabled(true);
	// The child process gets a banner, then exits; exit code 0 means the exit handlers freed the
	// assignment and its banners without failing.
	EXPECT_EXIT(
		{
			ASSERT_TRUE(AnalyticsAPI::getHook("banner", 0, 0, AnalyticsAdParent{"view", nullptr}));
			std::exit(0);
		},
		::testing::ExitedWithCode(0), "");
}

TEST_F(AdViewTest, FacadeHandsOutOneBannerPerHookAndParent)
{
	publish(AdAnswerWriter().banner({{1, 11}}));
	AnalyticsAdParent parent{"view", nullptr};
	// Before the ad network is enabled, getHook returns nothing and shows the AD_NETWORK_DISABLED
	// alert.
	EXPECT_FALSE(AnalyticsAPI::getHook("banner", 0, 0, parent));
	EXPECT_EQ(alerts, std::vector<std::string>{AnalyticsAPI::AD_NETWORK_DISABLED});
	AnalyticsAPI::setAdNetworkEnabled(true);
	std::shared_ptr<AnalyticsAdView> first = AnalyticsAPI::getHook("banner", 0, 0, parent);
	ASSERT_TRUE(first);
	// The same hook and parent yield the same view until removeHook, after which a new one is
	// made.
	EXPECT_EQ(AnalyticsAPI::getHook("banner", 0, 0, parent), first);
	AnalyticsAPI::removeHook(*first);
	EXPECT_NE(AnalyticsAPI::getHook("banner", 0, 0, parent), first);
}

} // namespace
