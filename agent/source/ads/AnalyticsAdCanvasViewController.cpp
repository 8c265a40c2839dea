/*
 * Shows an ad's web page in a canvas, in one of two ways: in its own window that slides in over
 * the status bar, with a navigation it owns, or pushed onto a navigation shown by someone else.
 * loadView builds the bar, the loading indicator and the hidden page, and viewDidLoad starts the
 * load. The web-view callbacks then either show the page with a list of further ads below it, or,
 * when the load fails, a panel offering only Cancel. Links to the app store are taken out of the
 * page and followed as referrals while the page is dimmed. One open controller is held
 * process-wide; cancel slides its window out, and removeCanvasWindow then closes it and frees that
 * slot.
 */
#include <agent/AnalyticsAPI.h>
#include <agent/ads/AnalyticsAdAssignment.h>
#include <agent/ads/AnalyticsAdCanvasView.h>
#include <agent/ads/AnalyticsAdCanvasViewController.h>
#include <agent/ads/AnalyticsAdDelegate.h>
#include <agent/ads/AnalyticsAdImpression.h>
#include <agent/ads/AnalyticsAdNavigationDelegate.h>
#include <agent/ads/AnalyticsAdParser.h>
#include <agent/ads/AnalyticsAdProperties.h>
#include <platform/Application.h>
#include <platform/views/ActivityIndicator.h>
#include <platform/views/Button.h>
#include <platform/views/Label.h>
#include <platform/views/ListView.h>
#include <platform/views/NavigationBar.h>
#include <platform/views/ViewAnimation.h>
#include <platform/views/WebPageView.h>
#include <algorithm>
#include <atomic>
#include <cstdio>

namespace {

// The screen the canvas window covers, in the canvas's points.
constexpr AnalyticsRect SCREEN_BOUNDS{0, 0, 320, 480};
// The navigation's view: a tenth of a point taller than the screen, laid out portrait and turned.
constexpr AnalyticsRect NAVIGATION_FRAME{0, 0, 320, 480.1f};
constexpr AnalyticsRect LANDSCAPE_NAVIGATION_FRAME{0, 0, 480.1f, 320};
constexpr float QUARTER_TURN = 1.5707964f;
constexpr float THREE_QUARTER_TURN = 4.712389f;
// The canvas's page and panels.
const platform::Color CANVAS_COLOR{200 / 255.0f, 202 / 255.0f, 0.8f, 1};
// Where the canvas's screen leaves the window uncovered.
const platform::Color WINDOW_COLOR = platform::Color::blackColor();
// The failure panel's label and button, in points about the panel's centre.
constexpr AnalyticsRect UNAVAILABLE_LABEL{-100, -50, 200, 50};
constexpr AnalyticsRect UNAVAILABLE_BUTTON{-50, 0, 100, 50};

// Numbers the controllers so each gets its own description, which is the parent name its ads are
// assigned under.
std::atomic<int> s_count{0};
// Holds the controller whose window is open, keeping it alive while its window is shown.
std::shared_ptr<AnalyticsAdCanvasViewController> s_openCanvasController;

} // namespace

std::shared_ptr<AnalyticsAdCanvasViewController> AnalyticsAdCanvasViewController::create()
{
	return std::shared_ptr<AnalyticsAdCanvasViewController>(new AnalyticsAdCanvasViewController);
}

AnalyticsAdCanvasViewController::AnalyticsAdCanvasViewController() :
	m_description("AnalyticsAdCanvasViewController:" + std::to_string(++s_count))
{
}

AnalyticsAdCanvasViewController::~AnalyticsAdCanvasViewController()
{
	// The page and the bar hold callbacks into this controller, so they are cut before it goes.
	if (m_webView.view)
		m_webView.view->setDelegate(nullptr);
	if (m_navBar)
		m_navBar->setShouldPop(nullptr);
	if (platform::Screen* screen = m_window ? m_window->screen() : nullptr)
		screen->removeWindow(*m_window);
	if (m_view)
		m_view->removeFromSuperview();
	if (m_appStoreConnection)
		m_appStoreConnection->cancel();
	// Ads assigned under this controller's name are released, if an assignment still exists.
	if (std::shared_ptr<AnalyticsAdAssignment> assignment = AnalyticsAdAssignment::instance())
		assignment->removeAdsOnParentName(m_description);
}

void AnalyticsAdCanvasViewController::setOpenCanvasController(std::shared_ptr<AnalyticsAdCanvasViewController> controller)
{
	// The previous controller is freed on return, after the slot already holds the new one.
	std::shared_ptr<AnalyticsAdCanvasViewController> previous = std::move(s_openCanvasController);
	s_openCanvasController = std::move(controller);
}

std::shared_ptr<AnalyticsAdCanvasViewController> AnalyticsAdCanvasViewController::getOpenCanvasController()
{
	return s_openCanvasController;
}

void AnalyticsAdCanvasViewController::freeOpenCanvasController()
{
	setOpenCanvasController(nullptr);
}

bool AnalyticsAdCanvasViewController::landscape() const
{
	return AnalyticsUtil::canvasInLandscape(m_canvasOrientation);
}

float AnalyticsAdCanvasViewController::navigationBarHeight() const
{
	return landscape() ? NAV_BAR_HEIGHT_LANDSCAPE : NAV_BAR_HEIGHT_PORTRAIT;
}

AnalyticsRect AnalyticsAdCanvasViewController::adjustForStatusBar(AnalyticsRect frame) const
{
	frame.y += navigationBarHeight() + STATUS_BAR_HEIGHT;
	return frame;
}

void AnalyticsAdCanvasViewController::createCanvasWindow()
{
	if (m_adDelegate && m_adImpression)
		m_adDelegate->canvasWillDisplay(m_adImpression->hook());
	// The navigation must exist before loadView, which reads its items and adds the title.
	m_ownNavigation = std::make_shared<AnalyticsAdNavigationDelegate>();
	m_navigation = m_ownNavigation.get();
	platform::View& navigationView = *m_navigation->view();
	navigationView.setFrame(landscape() ? LANDSCAPE_NAVIGATION_FRAME : NAVIGATION_FRAME);
	if (AnalyticsUtil::canvasInLandscapeRight(m_canvasOrientation))
		navigationView.setTransform(platform::AffineTransform().rotate(QUARTER_TURN).translate(80, 80));
	else if (AnalyticsUtil::canvasInLandscapeLeft(m_canvasOrientation))
		navigationView.setTransform(platform::AffineTransform().rotate(THREE_QUARTER_TURN).translate(-80, -80));
	// loadView makes m_view, which the navigation's view then holds, and the load starts only
	// after that.
	loadView();
	navigationView.addSubview(m_view);
	viewDidLoad();
	const AnalyticsRect screen = SCREEN_BOUNDS;
	// The hidden frame lies off the edge the window slides in from: portrait gives {0, 480, 320,
	// 480}, just below the screen.
	if (AnalyticsUtil::canvasInLandscapeRight(m_canvasOrientation))
		m_windowHiddenFrame = {-screen.width, 0, screen.width, screen.height};
	else if (AnalyticsUtil::canvasInLandscapeLeft(m_canvasOrientation))
		m_windowHiddenFrame = {screen.width, 0, screen.width, screen.height};
	else
		m_windowHiddenFrame = {0, screen.height, screen.width, screen.height};
	m_windowFrame = screen;
	m_windowOpen = true;
	showWindow();
	// Requires the controller to be held by a shared_ptr, as create makes it.
	setOpenCanvasController(shared_from_this());
}

AnalyticsRect AnalyticsAdCanvasViewController::onScreen(const AnalyticsRect& windowFrame)
{
	// These are the factors from canvas points to application points: on a 640×960 screen both are
	// 2, and {0, 480, 320, 480} becomes {0, 960, 640, 960}.
	const float x = platform::Application::SCREEN_WIDTH / SCREEN_BOUNDS.width;
	const float y = platform::Application::SCREEN_HEIGHT / SCREEN_BOUNDS.height;
	return {windowFrame.x * x, windowFrame.y * y, windowFrame.width * x, windowFrame.height * y};
}

float AnalyticsAdCanvasViewController::screenScale()
{
	const AnalyticsRect screen = onScreen(SCREEN_BOUNDS);
	// Takes the smaller factor, so the 320×480 canvas fits whole without stretching.
	return std::min(screen.width / SCREEN_BOUNDS.width, screen.height / SCREEN_BOUNDS.height);
}

void AnalyticsAdCanvasViewController::showWindow()
{
	const AnalyticsRect window = onScreen(m_windowFrame);
	// The window starts at the hidden frame, and the animation below moves it on screen.
	m_window = std::make_shared<platform::View>(onScreen(m_windowHiddenFrame));
	m_window->setBackgroundColor(WINDOW_COLOR);
	const float scale = screenScale();
	// The canvas screen keeps its 320×480 points, centred in the window, and the transform scales
	// it to fit.
	auto canvasScreen = std::make_shared<platform::View>(AnalyticsRect{(window.width - SCREEN_BOUNDS.width) / 2,
		(window.height - SCREEN_BOUNDS.height) / 2, SCREEN_BOUNDS.width, SCREEN_BOUNDS.height});
	canvasScreen->setTransform(platform::AffineTransform(scale, 0, 0, scale, 0, 0));
	canvasScreen->setClipsToBounds(true);
	canvasScreen->addSubview(m_navigation->view());
	m_window->addSubview(canvasScreen);
	if (platform::Application* application = platform::Application::shared())
		application->screen().addWindow(m_window, platform::Screen::STATUS_BAR_LEVEL + 1);
	platform::ViewAnimation::animate(canvasAnimationDuration(), [&] { m_window->setFrame(window); });
}

void AnalyticsAdCanvasViewController::showIn(AnalyticsAdNavigationDelegate& navigation)
{
	// No window is made here, because the navigation belongs to someone else, and m_windowOpen
	// stays as it was.
	m_navigation = &navigation;
	loadView();
	navigation.push(shared_from_this());
	viewDidLoad();
}

void AnalyticsAdCanvasViewController::loadView()
{
	const AnalyticsRect bounds = AnalyticsUtil::screenBounds(m_canvasOrientation);
	const float bar = navigationBarHeight();
	m_navigationBarFrame = {bounds.x, bounds.y, bounds.width, bar};
	// The title is added only before the first load, so a second loadView does not add it again.
	if (!m_loaded && m_navigation)
		m_navigation->appendItem(TITLE);
	m_loadingViewFrame = adjustForStatusBar({bounds.width / 2 - LOADING_SIZE / 2, bounds.height / 2 - LOADING_SIZE / 2, LOADING_SIZE, LOADING_SIZE});
	// The frame is raised by the status bar height before adjustForStatusBar adds it back. The
	// page's top therefore lands at bounds.y plus the bar height, and its bottom at bounds.height
	// plus the status bar height less PAGE_BOTTOM_RESERVE.
	m_webView.frame = adjustForStatusBar({bounds.x, bounds.y - STATUS_BAR_HEIGHT, bounds.width,
		(bounds.height + STATUS_BAR_HEIGHT) - (bar + PAGE_BOTTOM_RESERVE)});
	// The page stays invisible until showPage.
	m_webView.alpha = 0;

	m_view = std::make_shared<platform::View>(bounds);
	m_backView = std::make_shared<platform::View>(bounds);
	m_backView->setBackgroundColor(CANVAS_COLOR);
	m_view->addSubview(m_backView);

	// Every item carries the Cancel and Back buttons: the bar shows the top one's Cancel, and the
	// Back of the one below it.
	const std::weak_ptr<AnalyticsAdCanvasViewController> self = weak_from_this();
	// Holds only a weak reference, so the bar this controller owns does not keep it alive.
	auto cancelAction = [self] {
		if (std::shared_ptr<AnalyticsAdCanvasViewController> controller = self.lock())
			controller->cancel();
	};
	std::vector<platform::NavigationItem> items;
	if (m_navigation)
		for (const std::string& title : m_navigation->navItems())
			items.push_back({title, BACK_TITLE, CANCEL_TITLE, cancelAction});
	m_navBar = std::make_shared<platform::NavigationBar>(m_navigationBarFrame);
	m_navBar->setItems(std::move(items));
	if (AnalyticsAdNavigationDelegate* navigation = m_navigation)
		m_navBar->setShouldPop([navigation] { return navigation->navigationBarShouldPopItem(); });

	m_loadingView = std::make_shared<platform::ActivityIndicator>(m_loadingViewFrame);
	m_loadingView->setBackgroundColor(CANVAS_COLOR);

	m_webView.view = std::make_shared<platform::WebPageView>();
	m_webView.view->setScale(screenScale());
	m_webView.view->setBackgroundColor(CANVAS_COLOR);
	m_webView.view->setDelegate(this);
	m_webView.show();

	m_backView->addSubview(m_webView.view);
	m_backView->addSubview(m_loadingView);
	m_backView->addSubview(m_navBar);
}

void AnalyticsAdCanvasViewController::viewDidLoad()
{
	m_webView.requestedUrl = m_webUrl;
	m_loaded = true;
	m_webView.view->loadUrl(m_webUrl);
}

bool AnalyticsAdCanvasViewController::shouldStartLoadWithRequest(const std::string& url)
{
	const std::string store = AnalyticsAPI::appStoreURL();
	// Only addresses that start with the app store URL are taken over; with no store URL, every
	// load goes ahead.
	if (store.empty() || url.compare(0, store.size(), store) != 0)
		return true;
	// The page load is refused even when following the link throws.
	AnalyticsUtil::catchAll([&] { followStoreLink(url); });
	return false;
}

void AnalyticsAdCanvasViewController::followStoreLink(const std::string& url)
{
	setLoadingViewShown(true);
	setDimmed(true);
	AnalyticsAdAppStoreConnectionDelegate::Hooks referral = AnalyticsAdView::hooks().referral;
	std::shared_ptr<AnalyticsAdImpression> impression = m_adImpression;
	// Holds the impression itself, so results still reach it after this controller goes.
	referral.adImpression = [impression](int result) {
		if (impression)
			impression->updateWithResult(result);
	};
	std::weak_ptr<AnalyticsAdCanvasViewController> self = shared_from_this();
	// A referral that opens nothing gives the canvas back to the user.
	referral.done = [self](bool opened) {
		std::shared_ptr<AnalyticsAdCanvasViewController> controller = self.lock();
		if (!controller || opened)
			return;
		controller->m_appStoreConnection.reset();
		controller->setLoadingViewShown(false);
		controller->setDimmed(false);
	};
	m_appStoreConnection = AnalyticsAdAppStoreConnectionDelegate::openReferralURL(url, std::move(referral));
}

void AnalyticsAdCanvasViewController::setDimmed(bool dimmed)
{
	const float alpha = dimmed ? DIMMED_ALPHA : 1.0f;
	m_webView.alpha = alpha;
	m_webView.userInteractionEnabled = !dimmed;
	m_webView.show();
	// The list changes only while it is shown, so a hidden list keeps its own alpha and
	// interaction.
	if (m_adListView && !m_adListView->hidden())
	{
		m_adListView->setAlpha(alpha);
		m_adListView->setUserInteractionEnabled(!dimmed);
	}
}

void AnalyticsAdCanvasViewController::setLoadingViewShown(bool shown)
{
	m_loadingViewShown = shown;
	// The flag is kept even before the indicator exists.
	if (!m_loadingView)
		return;
	if (shown)
		m_loadingView->startAnimating();
	else
		m_loadingView->stopAnimating();
}

void AnalyticsAdCanvasViewController::webViewDidStartLoad()
{
	setLoadingViewShown(true);
}

bool AnalyticsAdCanvasViewController::shouldStartLoad(const std::string& url, platform::WebNavigationType)
{
	return shouldStartLoadWithRequest(url);
}

void AnalyticsAdCanvasViewController::didStartLoad()
{
	webViewDidStartLoad();
}

void AnalyticsAdCanvasViewController::didFinishLoad()
{
	webViewDidFinishLoad();
}

void AnalyticsAdCanvasViewController::didFailLoad(const std::string&)
{
	webViewDidFailLoad();
}

void AnalyticsAdCanvasViewController::webViewDidFinishLoad()
{
	AnalyticsUtil::catchAll([this] { showPage(); });
}

void AnalyticsAdCanvasViewController::showPage()
{
	if (m_adImpression)
		m_adImpression->updateWithResult(RESULT_PAGE_LOADED);
	const bool wide = landscape();
	const char* layout = wide ? "landscape" : "portrait";
	// The properties keep the count within the list's rows whatever the server sent.
	const int rows = wide ? AnalyticsAdProperties::getLandscapeAdsMaxShown() : AnalyticsAdProperties::getPortraitAdsMaxShown();
	m_webView.alpha = 1;
	m_webView.show();
	setLoadingViewShown(false);

	const AnalyticsRect bounds = AnalyticsUtil::screenBounds(m_canvasOrientation);
	const float pitch = AnalyticsAdListView::ROW_PITCH, header = AnalyticsAdListView::HEADER_HEIGHT;
	// The list starts LIST_OFFSET above the page's height, truncated to whole points, and is tall
	// enough for the header and every row.
	m_adListView.reset(new AnalyticsAdListView(adjustForStatusBar({0, static_cast<float>(static_cast<int>(m_webView.frame.height - LIST_OFFSET)),
		bounds.width, pitch * rows + header})));
	AnalyticsAdListView& list = *m_adListView;
	m_backView->addSubview(list.view());
	const int lower = static_cast<int>(bounds.height - header);
	// The list moves between lower, which is a header height above the bottom, and a limit one row
	// pitch higher for each row.
	list.setLimits(lower - static_cast<int>(pitch) * rows, lower);
	list.setWebView(&m_webView);

	std::shared_ptr<AnalyticsAdAssignment> assignment = AnalyticsAdAssignment::createInstance();
	// The canvas's own ad is recorded under its name, and the result is not used.
	assignment->assignAd(m_ad, m_description);
	list.setHeaderImage(AnalyticsAdParser::fastImageWithCode(HEADER_IMAGE_CODE));

	int found = 0;
	// Hooks are numbered from 1, and the first hook without an ad ends the rows, so the rows stay
	// contiguous.
	for (int i = 1; i <= rows; ++i)
	{
		char hook[64];
		std::snprintf(hook, sizeof(hook), LIST_HOOK_FORMAT, i);
		std::shared_ptr<AnalyticsAd> ad = AnalyticsAdParser::fastAdWithHook(hook, m_description);
		if (!ad)
			break;
		AnalyticsAdPlacement placement;
		placement.hook = hook;
		placement.x = 0;
		// Row i sits (i - 1) pitches below the header: row 2 starts at one pitch plus the header
		// height.
		placement.y = static_cast<int>(pitch) * (i - 1) + static_cast<int>(header);
		// The rows' parent is the navigation, whose visible canvas is this one: they share its name.
		placement.parent = {m_description, m_navigation};
		placement.attachToView = false;
		placement.orientation = layout;
		placement.canvasOrientation = m_canvasOrientation;
		placement.autoRefresh = false;
		std::shared_ptr<AnalyticsAdCanvasView> entry = AnalyticsAdCanvasView::create(std::move(ad), placement);
		entry->setAdDelegate(m_adDelegate);
		entry->setCanvasAnimated(m_canvasAnimated);
		list.addEntry(std::move(entry));
		++found;
	}

	// With no ads or no header image, the list is hidden and takes no touches.
	if (found == 0 || list.headerImage().empty())
	{
		list.setHidden(true);
		list.dragByYDisplacement(500);
		list.setUserInteractionEnabled(false);
		return;
	}
	// The upper limit drops one pitch for each row not found: finding 2 of 3 rows lowers it by one
	// pitch, so the list cannot open past its last row.
	list.setLimits(list.upperLocationLimit() + static_cast<int>(pitch) * (rows - found), lower);
	const float atStart = wide ? AnalyticsAdProperties::getLandscapeAdsShownAtStart() : AnalyticsAdProperties::getPortraitAdsShownAtStart();
	// When there are more ads than are shown at start, only that many rows show: 1 at start puts
	// the list one pitch above lower. Otherwise the list opens fully.
	if (found > atStart)
		list.dragToYPosition(lower - pitch * atStart);
	else
		list.dragToYPosition(static_cast<float>(list.upperLocationLimit()));
}

void AnalyticsAdCanvasViewController::webViewDidFailLoad()
{
	setLoadingViewShown(false);
	// Set before the panel is built, so it holds even if building throws.
	m_unavailablePanelShown = true;
	AnalyticsUtil::catchAll([this] { showUnavailablePanel(); });
}

void AnalyticsAdCanvasViewController::showUnavailablePanel()
{
	// The panel is built at most once, and only after loadView has made the back view.
	if (m_unavailablePanel || !m_backView)
		return;
	const AnalyticsRect bounds = AnalyticsUtil::screenBounds(m_canvasOrientation);
	const platform::Point centre = bounds.centre();
	// Offsets are taken about the bounds' centre and then moved below the bars: the label's {-100,
	// -50} about (160, 240) starts at (60, 190) before that shift.
	auto aboutCentre = [&](const AnalyticsRect& r) { return adjustForStatusBar({centre.x + r.x, centre.y + r.y, r.width, r.height}); };
	m_unavailablePanel = std::make_shared<platform::View>(bounds);
	m_unavailablePanel->setBackgroundColor(CANVAS_COLOR);
	auto label = std::make_shared<platform::Label>(aboutCentre(UNAVAILABLE_LABEL), INTERNET_UNAVAILABLE);
	platform::TextStyle style = label->style();
	style.alignment = platform::TextAlignment::Centre;
	style.adjustsFontSizeToFitWidth = true;
	label->setStyle(style);
	auto button = std::make_shared<platform::Button>(aboutCentre(UNAVAILABLE_BUTTON), CANCEL_TITLE, platform::Button::Style::RoundedRect);
	const std::weak_ptr<AnalyticsAdCanvasViewController> self = weak_from_this();
	button->setAction([self] {
		if (std::shared_ptr<AnalyticsAdCanvasViewController> controller = self.lock())
			controller->cancel();
	});
	m_unavailablePanel->addSubview(label);
	m_unavailablePanel->addSubview(button);
	m_backView->addSubview(m_unavailablePanel);
}

void AnalyticsAdCanvasViewController::cancel()
{
	// Keeps this controller alive through the calls below, which may drop the open controller's
	// reference to it.
	std::shared_ptr<AnalyticsAdCanvasViewController> self = shared_from_this();
	if (m_appStoreConnection)
	{
		m_appStoreConnection->cancel();
		m_appStoreConnection.reset();
	}
	// A canvas pushed over another closes the window they share.
	if (std::shared_ptr<AnalyticsAdCanvasViewController> open = getOpenCanvasController())
		open->slideWindowOut();
}

void AnalyticsAdCanvasViewController::slideWindowOut()
{
	// A second call while the window is closing does nothing.
	if (m_windowClosing)
		return;
	m_windowClosing = true;
	// The animation moves the window back to the frame it came in from.
	m_windowFrame = m_windowHiddenFrame;
	const std::weak_ptr<AnalyticsAdCanvasViewController> self = weak_from_this();
	platform::ViewAnimation::animate(canvasAnimationDuration(), [this] {
		if (m_window)
			m_window->setFrame(onScreen(m_windowFrame));
	}, [self] {
		if (std::shared_ptr<AnalyticsAdCanvasViewController> controller = self.lock())
			controller->removeCanvasWindow();
	});
}

void AnalyticsAdCanvasViewController::removeCanvasWindow()
{
	// Marked closed before the window goes and the delegate is told.
	m_windowOpen = false;
	if (platform::Screen* screen = m_window ? m_window->screen() : nullptr)
		screen->removeWindow(*m_window);
	if (m_adDelegate)
		m_adDelegate->canvasWillClose();
	// The open slot is cleared only when it holds this controller, so a canvas opened since is
	// left in place. Freeing comes last, because it may drop a reference to this controller.
	if (getOpenCanvasController().get() == this)
		freeOpenCanvasController();
}
