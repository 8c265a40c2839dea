/*
 * Builds and runs a banner ad view. create() constructs the view, then init() makes the drawn tap
 * target, an impression and the elements of the first ad, attaches the view to the main window and
 * subscribes to heartbeats. Each element is kept as a model in m_subviews, index-aligned with its
 * drawn view in m_elementViews. showLayout pushes frames, visibility and fonts from the models
 * into the views, and layOut repositions the models for the placement's orientation. Heartbeats
 * retry a missing ad, check whether the banner is on screen and refresh it when its timer is due.
 * Taps lead to a canvas, a store alert or the store link. Process-wide hooks sit behind a mutex,
 * and defaults fill any hook left unset.
 */
#include <agent/AnalyticsAPI.h>
#include <agent/AnalyticsHeartBeater.h>
#include <agent/AnalyticsProtocolData.h>
#include <agent/AnalyticsSession.h>
#include <agent/ads/AnalyticsAdAssignment.h>
#include <agent/ads/AnalyticsAdCanvasViewController.h>
#include <agent/ads/AnalyticsAdImpression.h>
#include <agent/ads/AnalyticsAdParser.h>
#include <agent/ads/AnalyticsAdProperties.h>
#include <agent/ads/AnalyticsAdView.h>
#include "AnalyticsAdTapTarget.h"
#include <platform/Application.h>
#include <platform/NotificationCenter.h>
#include <platform/views/ImageView.h>
#include <platform/views/Label.h>
#include <mutex>

namespace {

// Guards s_hooks; hooks() copies them under the lock so callers work on a snapshot.
std::mutex s_mutex;
AnalyticsAdView::Hooks s_hooks;

AnalyticsRect rect(const AnalyticsAdLocation& origin, const AnalyticsAdDimension& size)
{
	return {static_cast<float>(origin.x), static_cast<float>(origin.y), static_cast<float>(size.width), static_cast<float>(size.height)};
}

AnalyticsRect boundsOf(const AnalyticsRect& frame)
{
	return {0, 0, frame.width, frame.height};
}

AnalyticsRect textFrame(const AnalyticsAdTextStyle& style)
{
	return rect(style.location, style.dimension);
}

// Places a text element, if the view has it, where the style says and sets it in the style's font.
void applyTextStyle(AnalyticsAdElement* element, const AnalyticsAdTextStyle& style)
{
	if (!element)
		return;
	element->frame = textFrame(style);
	element->font = style.font;
	element->fontSize = style.fontSize;
}

// On screen means attached, not hidden and with the frame's centre inside the screen: a frame at x
// -100 with width 320 has its centre at 60, so it counts.
bool defaultOnScreen(const AnalyticsAdView& view)
{
	const AnalyticsRect frame = view.frame();
	const float x = frame.x + frame.width / 2, y = frame.y + frame.height / 2;
	return view.attached() && !view.hidden() && x >= 0 && y >= 0 && x < platform::Application::SCREEN_WIDTH
		&& y < platform::Application::SCREEN_HEIGHT;
}

// The drawn view of an element, which leaves the touches to the ad view.
std::shared_ptr<platform::View> drawnElement(const AnalyticsAdElement& element)
{
	// Images with no bytes get a null bitmap, and every other kind becomes a label. Touches are
	// disabled so the tap target receives them.
	std::shared_ptr<platform::View> view;
	if (element.kind == AnalyticsAdElement::Kind::Image)
		view = std::make_shared<platform::ImageView>(platform::Rect(), element.image.empty() ? nullptr : platform::Bitmap::decode(element.image));
	else
	{
		auto label = std::make_shared<platform::Label>(platform::Rect(), element.text);
		platform::TextStyle style;
		style.color = {element.textColor.red, element.textColor.green, element.textColor.blue, element.textColor.alpha};
		style.numberOfLines = element.numberOfLines;
		style.adjustsFontSizeToFitWidth = element.adjustsFontSizeToFitWidth;
		label->setStyle(style);
		view = label;
	}
	view->setUserInteractionEnabled(false);
	return view;
}

// The query that tells the server which session, impression and ad a page is for.
std::string query(const std::string& hook, const std::string& canvasId, const AnalyticsAd& ad, const AnalyticsAdImpression* impression)
{
	// Without a session, apik is empty and sid is 0; without an impression, its is 0. Only the
	// hook is percent-escaped.
	std::shared_ptr<AnalyticsSession> session = AnalyticsSession::currentSession();
	return "?apik=" + (session ? session->apiKey() : std::string()) + "&cid=" + canvasId + "&adid=" + std::to_string(ad.adId)
		+ "&pid=" + AnalyticsSession::phoneID()
		+ "&sid=" + std::to_string(session ? AnalyticsProtocolData::timeIntervalFrom(0.0, session->startTime()) : 0)
		+ "&its=" + std::to_string(impression ? impression->timeIntervalSinceSessionStart() : 0)
		+ "&hid=" + AnalyticsUtil::percentEscape(hook) + "&ac=" + ad.adCookieString()
		+ "&ats=" + std::to_string(AnalyticsAdImpression::nowMillis());
}

} // namespace

void AnalyticsAdView::setHooks(Hooks hooks)
{
	std::lock_guard<std::mutex> lock(s_mutex);
	s_hooks = std::move(hooks);
}

// Fills an unset showAlert with one that does nothing when there is no shared application, and an
// unset onScreen with the centre test; the stored hooks stay as they were.
AnalyticsAdView::Hooks AnalyticsAdView::hooks()
{
	Hooks hooks;
	{
		std::lock_guard<std::mutex> lock(s_mutex);
		hooks = s_hooks;
	}
	if (!hooks.showAlert)
		hooks.showAlert = [](const platform::Alert& alert, std::function<void(int)> done) {
			if (platform::Application* application = platform::Application::shared())
				application->showAlert(alert, std::move(done));
		};
	if (!hooks.onScreen)
		hooks.onScreen = defaultOnScreen;
	return hooks;
}

// init runs only once the shared_ptr owns the view, since it calls weak_from_this and
// shared_from_this, which need an owner.
std::shared_ptr<AnalyticsAdView> AnalyticsAdView::create(std::shared_ptr<AnalyticsAd> ad, const AnalyticsAdPlacement& placement)
{
	std::shared_ptr<AnalyticsAdView> view(new AnalyticsAdView(placement));
	view->init(std::move(ad));
	return view;
}

// The frame starts at the placement's position with the fixed WIDTH and HEIGHT until a theme's
// dimension replaces the size.
AnalyticsAdView::AnalyticsAdView(const AnalyticsAdPlacement& placement) :
	m_placement(placement),
	m_frame{static_cast<float>(placement.x), static_cast<float>(placement.y), WIDTH, HEIGHT}
{
}

void AnalyticsAdView::init(std::shared_ptr<AnalyticsAd> ad)
{
	// The tap target holds only a weak reference, so the drawn view never keeps the ad view alive.
	m_view = std::make_shared<AnalyticsAdTapTarget>(weak_from_this());
	m_view->setBackgroundColor(platform::Color::blueColor());
	// Whatever frames the theme gives its elements, the ad shows within the view.
	m_view->setClipsToBounds(true);
	showLayout();
	AnalyticsUtil::catchAll([&] {
		// The impression is made before the first ad, so updateWithAd, seeing no earlier ad,
		// reuses it instead of making another.
		m_adImpression = AnalyticsAdImpression::create(m_placement.hook, AnalyticsAdImpression::FORMAT_BANNER);
		std::shared_ptr<AnalyticsAdHook> hook = AnalyticsAdParser::fastHookWithName(m_placement.hook);
		if (ad && hook)
			updateWithAd(std::move(ad), std::move(hook));
		platform::Application* application = platform::Application::shared();
		if (m_placement.attachToView && application)
			application->screen().mainWindow().addSubview(m_view);
		// The observer captures a weak pointer, so a heartbeat arriving after destruction does
		// nothing; the destructor also removes it.
		std::weak_ptr<AnalyticsAdView> self = shared_from_this();
		m_heartbeatObserver = platform::NotificationCenter::defaultCenter().addObserver(
			AnalyticsHeartBeater::HEARTBEAT_NOTIFICATION, [self](const std::string&) {
				if (std::shared_ptr<AnalyticsAdView> view = self.lock())
					view->handleHeartBeat();
			});
	});
}

AnalyticsAdView::~AnalyticsAdView()
{
	AnalyticsUtil::catchAll([&] {
		if (m_view)
			m_view->removeFromSuperview();
		platform::NotificationCenter::defaultCenter().removeObserver(m_heartbeatObserver);
		if (std::shared_ptr<AnalyticsAdAssignment> assignment = AnalyticsAdAssignment::instance())
			assignment->removeAd(m_ad.get(), m_placement.parent.name);
	});
}

// The ad and hook are overwritten even when null, which leaves the view empty so the next
// heartbeat asks for a new ad. Each ad that replaces an earlier one gets a fresh impression.
void AnalyticsAdView::updateWithAd(std::shared_ptr<AnalyticsAd> ad, std::shared_ptr<AnalyticsAdHook> hook)
{
	const bool hadAd = m_ad && m_adHook;
	m_ad = std::move(ad);
	m_adHook = std::move(hook);
	if (m_ad && m_adHook)
	{
		m_theme = m_adHook->adTheme;
		// Without an ad image the existing elements are kept.
		if (!m_ad->adImage.empty())
			createViewElements();
		m_userInteractionEnabled = true;
		m_hidden = false;
		// Refresh is only scheduled while the on-screen check has not paused the timer.
		if (m_placement.autoRefresh && !m_refreshTimerPaused)
			scheduleRefresh();
		// A view whose first impression was never made gets one with its first ad.
		if (hadAd || !m_adImpression)
			m_adImpression = AnalyticsAdImpression::create(m_placement.hook, AnalyticsAdImpression::FORMAT_BANNER);
		m_adImpression->updateWithAd(*m_ad);
		updateToOrientation();
		showLayout();
	}
	// Runs even with no ad, so visibility still pauses or resumes the refresh timer.
	checkBannerLocation();
}

void AnalyticsAdView::scheduleRefresh()
{
	// Due time in milliseconds: with a 30 second refresh it is now plus 30000. The 64-bit cast
	// keeps the product from overflowing int.
	m_refreshDue = AnalyticsAdImpression::nowMillis() + std::int64_t(AnalyticsAdProperties::getBannerRefreshInSeconds()) * 1000;
	m_refreshTimerPaused = false;
}

void AnalyticsAdView::createViewElements()
{
	buildViewElements(false);
}

// A list entry hides the landscape background, leaves out the sell message and shows the
// advertiser; a banner shows the sell message and hides the advertiser. The order of m_subviews is
// the order in which showElements adds their views.
void AnalyticsAdView::buildViewElements(bool listEntry)
{
	const AnalyticsAdTheme theme = m_theme ? *m_theme : AnalyticsAdTheme();
	auto text = [](const char* name, AnalyticsRect frame, const std::string& content, const AnalyticsAdTextStyle& style) {
		AnalyticsAdElement element;
		element.kind = AnalyticsAdElement::Kind::Text;
		element.name = name;
		element.frame = frame;
		element.text = content;
		element.font = style.font;
		element.fontSize = style.fontSize;
		element.textColor = style.fontColor;
		return element;
	};
	auto image = [](const char* name, AnalyticsRect frame, const std::string& bytes) {
		AnalyticsAdElement element;
		element.kind = AnalyticsAdElement::Kind::Image;
		element.name = name;
		element.frame = frame;
		element.image = bytes;
		return element;
	};
	// A new ad replaces the elements of the one before.
	m_subviews.clear();
	// The backgrounds fill the view whatever the size of their pictures.
	const AnalyticsRect bounds = boundsOf(m_frame);
	// The icon starts in its portrait frame; layOut moves it for the placement's orientation.
	m_subviews.push_back(image("icon", iconFrame(false), m_ad->adImage));
	m_subviews.push_back(image("landscapeBackground", bounds, theme.landscapeAdImage));
	m_subviews.back().hidden = listEntry;
	m_subviews.push_back(image("portraitBackground", bounds, theme.portraitAdImage));
	if (!listEntry)
	{
		m_subviews.push_back(text("sellMessage", textFrame(theme.portraitSellMessageTextStyle), theme.sellMessage, theme.portraitSellMessageTextStyle));
		m_subviews.back().adjustsFontSizeToFitWidth = true;
		m_subviews.back().numberOfLines = 2;
	}
	m_subviews.push_back(text("appName", textFrame(theme.portraitAppNameTextStyle), m_ad->adText, theme.portraitAppNameTextStyle));
	m_subviews.push_back(text("advertiser", textFrame(theme.portraitAdvertiserTextStyle), m_ad->advertiser, theme.portraitAdvertiserTextStyle));
	m_subviews.back().hidden = !listEntry;
	showElements();
}

void AnalyticsAdView::showElements()
{
	// Every drawn view is thrown away and rebuilt, keeping m_elementViews index-aligned with
	// m_subviews as showLayout requires.
	for (const auto& view : m_elementViews)
		view->removeFromSuperview();
	m_elementViews.clear();
	for (const AnalyticsAdElement& element : m_subviews)
	{
		m_elementViews.push_back(drawnElement(element));
		m_view->addSubview(m_elementViews.back());
	}
	m_view->setBackgroundColor(platform::Color::grayColor());
	showLayout();
}

void AnalyticsAdView::showLayout()
{
	m_view->setFrame(AnalyticsUtil::shownFrame(m_frame));
	m_view->setHidden(m_hidden);
	m_view->setUserInteractionEnabled(m_userInteractionEnabled);
	// Pairs models and views by index, up to the shorter list; the font is only reset when its
	// name or size has changed.
	for (size_t i = 0; i < m_subviews.size() && i < m_elementViews.size(); ++i)
	{
		const AnalyticsAdElement& element = m_subviews[i];
		platform::View& view = *m_elementViews[i];
		view.setFrame(AnalyticsUtil::shownFrame(element.frame));
		view.setHidden(element.hidden);
		auto* label = dynamic_cast<platform::Label*>(&view);
		const platform::Font font{element.font, static_cast<float>(element.fontSize)};
		if (label && (label->style().font.name != font.name || label->style().font.size != font.size))
			label->setFont(font);
	}
}

void AnalyticsAdView::updateToOrientation()
{
	// The comparison ignores case, and any orientation other than landscape lays the view out as
	// portrait.
	AnalyticsUtil::catchAll([&] { layOut(AnalyticsUtil::equalIgnoringCase(m_placement.orientation, "landscape")); });
}

// Does nothing without a theme. Otherwise it resizes the frame to the theme's dimension for the
// orientation, keeping x and y. The advertiser shows only in landscape and the two backgrounds
// swap, which overrides the visibility set for list entries.
void AnalyticsAdView::layOut(bool landscape)
{
	if (!m_theme)
		return;
	const AnalyticsAdTheme& theme = *m_theme;
	m_frame = viewFrame(landscape);
	const AnalyticsAdTextStyle& sellMessage = landscape ? theme.landscapeSellMessageTextStyle : theme.portraitSellMessageTextStyle;
	const AnalyticsAdTextStyle& appName = landscape ? theme.landscapeAppNameTextStyle : theme.portraitAppNameTextStyle;
	const AnalyticsAdTextStyle& advertiser = landscape ? theme.landscapeAdvertiserTextStyle : theme.portraitAdvertiserTextStyle;
	applyTextStyle(mutableElement("sellMessage"), sellMessage);
	if (AnalyticsAdElement* element = mutableElement("icon"))
		element->frame = iconFrame(landscape);
	applyTextStyle(mutableElement("appName"), appName);
	if (AnalyticsAdElement* element = mutableElement("advertiser"))
	{
		element->frame = textFrame(advertiser);
		element->hidden = !landscape;
	}
	if (AnalyticsAdElement* element = mutableElement("landscapeBackground"))
	{
		element->frame = boundsOf(m_frame);
		element->hidden = !landscape;
	}
	if (AnalyticsAdElement* element = mutableElement("portraitBackground"))
	{
		element->frame = boundsOf(m_frame);
		element->hidden = landscape;
	}
	showLayout();
}

AnalyticsRect AnalyticsAdView::viewFrame(bool landscape) const
{
	// With no theme the size is a default dimension.
	const AnalyticsAdDimension size = !m_theme ? AnalyticsAdDimension() : landscape ? m_theme->landscapeAdDimension : m_theme->portraitAdDimension;
	return {m_frame.x, m_frame.y, static_cast<float>(size.width), static_cast<float>(size.height)};
}

AnalyticsRect AnalyticsAdView::iconFrame(bool landscape) const
{
	if (!m_theme)
		return {0, 0, 0, 0};
	return landscape ? rect(m_theme->landscapeAppImageLocation, m_theme->landscapeAppImageDimension)
					 : rect(m_theme->portraitAppImageLocation, m_theme->portraitAppImageDimension);
}

// The pointer to member selects which of the theme's text styles gives the frame; with no theme
// the frame is all zeros.
AnalyticsRect AnalyticsAdView::styleFrame(AnalyticsAdTextStyle AnalyticsAdTheme::*style) const
{
	return m_theme ? textFrame((*m_theme).*style) : AnalyticsRect{0, 0, 0, 0};
}

// Linear search returning the first element with the name, or nullptr.
const AnalyticsAdElement* AnalyticsAdView::element(const std::string& name) const
{
	for (const AnalyticsAdElement& element : m_subviews)
		if (element.name == name)
			return &element;
	return nullptr;
}

AnalyticsAdElement* AnalyticsAdView::mutableElement(const std::string& name)
{
	return const_cast<AnalyticsAdElement*>(element(name));
}

void AnalyticsAdView::removeFromSuperview()
{
	m_placement.attachToView = false;
	m_view->removeFromSuperview();
}

// Releases the current ad's assignment for this parent before asking the parser for another ad on
// the same hook. A null result leaves the view empty until the next heartbeat retries.
void AnalyticsAdView::refreshWithAd()
{
	AnalyticsUtil::catchAll([&] {
		if (std::shared_ptr<AnalyticsAdAssignment> assignment = AnalyticsAdAssignment::instance())
			assignment->removeAd(m_ad.get(), m_placement.parent.name);
		std::shared_ptr<AnalyticsAdParser> parser = AnalyticsAdParser::instance();
		std::shared_ptr<AnalyticsAd> ad = parser->adWithHook(m_placement.hook, m_placement.parent.name);
		updateWithAd(std::move(ad), parser->hookWithName(m_placement.hook));
	});
}

// The due time is cleared before refreshing, so one expiry causes one refresh; updateWithAd then
// schedules the next one if the placement auto-refreshes.
void AnalyticsAdView::handleHeartBeat()
{
	if (!m_ad || !m_adHook)
		refreshWithAd();
	checkBannerLocation();
	if (m_refreshDue && AnalyticsAdImpression::nowMillis() >= *m_refreshDue)
	{
		m_refreshDue.reset();
		refreshWithAd();
	}
}

// On screen, an impression whose state is at or below filled is marked seen and a paused timer
// restarts. Off screen, the timer pauses and its due time is dropped, so a returning banner waits
// a full interval again.
void AnalyticsAdView::checkBannerLocation()
{
	AnalyticsUtil::catchAll([&] {
		if (hooks().onScreen(*this))
		{
			if (m_ad && m_adImpression && m_adImpression->currentState() <= AnalyticsAdImpression::STATE_FILLED)
				m_adImpression->updateWithResult(RESULT_SEEN);
			if (m_placement.autoRefresh && m_refreshTimerPaused)
				scheduleRefresh();
		}
		else
		{
			m_refreshTimerPaused = true;
			m_refreshDue.reset();
		}
	});
}

void AnalyticsAdView::touchesEnded(int tapCount)
{
	AnalyticsUtil::catchAll([&] {
		// Without an ad there is nothing to link to.
		if (tapCount <= 0 || !m_ad)
			return;
		m_adImpression->updateWithResult(RESULT_TAPPED);
		// A missing hook or a click action of 0 falls back to the default action.
		int action = m_adHook ? static_cast<int>(m_adHook->clickAction) : 0;
		if (action == 0)
			action = AnalyticsAPI::DEFAULT_CLICK_ACTION;
		// A canvas opens only when the ad has a positive canvas id and the action asks for a
		// canvas. m_webUrl is set first because openCanvas and showAppStore both read it.
		const bool canvas = m_ad->canvasId > 0 && action == CLICK_ACTION_CANVAS;
		m_webUrl = webUrlForCanvas(canvas, m_placement.hook, *m_ad, m_adImpression.get(), m_placement.canvasOrientation);
		if (canvas)
			openCanvas();
		else if (action == CLICK_ACTION_CONFIRM_STORE)
		{
			m_adImpression->updateWithResult(RESULT_STORE_ALERT);
			std::weak_ptr<AnalyticsAdView> self = shared_from_this();
			// Button 0, "Don't Allow", ends there; any other button opens the store, and the weak
			// capture skips this when the view is already gone.
			hooks().showAlert(platform::Alert{"", STORE_ALERT_MESSAGE, {"Don't Allow", "OK"}, 0}, [self](int button) {
				std::shared_ptr<AnalyticsAdView> view = self.lock();
				if (view && button != 0)
					view->showAppStore();
			});
		}
		else
			showAppStore();
	});
}

// The controller gets the URL, impression, ad, delegate and animation setting; inside a navigation
// it is shown there, otherwise in a window of its own.
void AnalyticsAdView::openCanvas()
{
	std::shared_ptr<AnalyticsAdCanvasViewController> controller = AnalyticsAdCanvasViewController::create();
	controller->setWebUrl(m_webUrl);
	controller->setAdImpression(m_adImpression);
	controller->setAd(m_ad);
	controller->setAdDelegate(m_adDelegate);
	controller->setCanvasOrientation(m_placement.canvasOrientation);
	controller->setCanvasAnimated(m_canvasAnimated);
	if (m_placement.parent.navigation)
		controller->showIn(*m_placement.parent.navigation);
	else
		controller->createCanvasWindow();
}

void AnalyticsAdView::showAppStore()
{
	AnalyticsUtil::catchAll([&] {
		AnalyticsAdAppStoreConnectionDelegate::Hooks referral = hooks().referral;
		std::shared_ptr<AnalyticsAdImpression> impression = m_adImpression;
		// The callback holds its own reference to the impression, so referral results are recorded
		// on it.
		referral.adImpression = [impression](int result) { impression->updateWithResult(result); };
		AnalyticsAdAppStoreConnectionDelegate::openReferralURL(m_webUrl, std::move(referral));
	});
}

// Non-canvas links go to the store URL. A canvas whose orientation is empty or "portrait" in any
// case uses the portrait URL, and any other orientation, such as "Landscape", uses the landscape
// one.
std::string AnalyticsAdView::webUrlForCanvas(bool canvas, const std::string& hook, const AnalyticsAd& ad,
	const AnalyticsAdImpression* impression, const std::string& canvasOrientation)
{
	std::string base;
	if (!canvas)
		base = AnalyticsAPI::appStoreURL();
	else if (canvasOrientation.empty() || AnalyticsUtil::equalIgnoringCase(canvasOrientation, "portrait"))
		base = AnalyticsAPI::canvasURL();
	else
		base = AnalyticsAPI::landscapeCanvasURL();
	return base + query(hook, std::to_string(ad.canvasId), ad, impression);
}

// Offers use the store URL with canvas id 0.
std::string AnalyticsAdView::webUrlForOffer(const std::string& hook, const AnalyticsAd& ad, const AnalyticsAdImpression* impression)
{
	return AnalyticsAPI::appStoreURL() + query(hook, "0", ad, impression);
}
