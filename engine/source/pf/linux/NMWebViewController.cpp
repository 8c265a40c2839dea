/*
 * Wraps a platform WebPageView for the game. loadView creates the view fully transparent, turns it
 * to the current orientation, makes this controller its delegate and adds it to the application's
 * main window. Until loadView has run, loading, reloading, showing and hiding do nothing. The
 * view's delegate callbacks arrive with std::string and platform navigation types; they are
 * converted into lang::String and NavigationType and passed on to the WebViewObserver. A clicked
 * link is handed to a Launcher instead of being loaded in the view.
 */
#include <pf/NMWebViewController.h>
#include <pf/Launcher.h>
#include <pf/OrientationObserver.h>
#include <pf/WebViewObserver.h>
#include <lang/Ptr.h>
#include <platform/Application.h>
#include <platform/views/ViewAnimation.h>
#include <platform/views/WebPageView.h>
#include <string>

namespace pf
{

// A quarter turn in radians, single precision.
static const float QUARTER_TURN = 1.5707964f;

// Any platform type not listed here becomes NAVIGATION_OTHER.
static NMWebViewController::NavigationType navigationTypeOf(platform::WebNavigationType type)
{
	switch (type)
	{
	case platform::WebNavigationType::LinkClicked:
		return NMWebViewController::NAVIGATION_LINK_CLICKED;
	case platform::WebNavigationType::FormSubmitted:
		return NMWebViewController::NAVIGATION_FORM_SUBMITTED;
	case platform::WebNavigationType::BackForward:
		return NMWebViewController::NAVIGATION_BACK_FORWARD;
	case platform::WebNavigationType::Reload:
		return NMWebViewController::NAVIGATION_RELOAD;
	case platform::WebNavigationType::FormResubmitted:
		return NMWebViewController::NAVIGATION_FORM_RESUBMITTED;
	default:
		return NMWebViewController::NAVIGATION_OTHER;
	}
}

static std::string text(const lang::String& s)
{
	// Copies by length, so zero bytes inside the string are kept.
	return std::string(s.c_str(), static_cast<size_t>(s.length()));
}

NMWebViewController::NMWebViewController(float x, float y, float width, float height) :
	m_x(x),
	m_y(y),
	m_width(width),
	m_height(height),
	m_webViewObserver(nullptr)
{
}

NMWebViewController::~NMWebViewController()
{
	// Clearing the delegate first stops the view from calling back into a controller that is being
	// destroyed.
	if (m_webView)
	{
		m_webView->setDelegate(nullptr);
		m_webView->removeFromSuperview();
	}
}

void NMWebViewController::loadView()
{
	m_webView = std::make_shared<platform::WebPageView>(platform::Rect{m_x, m_y, m_width, m_height});
	m_webView->setAlpha(0);
	m_webView->setBackgroundColor(platform::Color::clearColor());
	orientationChanged(gCurrentOrientation);
	m_webView->setDelegate(this);
	if (platform::Application* application = platform::Application::shared())
		application->screen().mainWindow().addSubview(m_webView);
}

void NMWebViewController::loadUrl(const lang::String& url)
{
	// The url is stored even when no view exists yet; in that case nothing is loaded.
	m_url = url;
	if (!m_webView)
		return;
	m_webView->loadUrl(text(url));
}

void NMWebViewController::reload()
{
	if (m_webView)
		m_webView->reload();
}

void NMWebViewController::show()
{
	if (!m_webView)
		return;
	const std::shared_ptr<platform::WebPageView> view = m_webView;
	// Fades the view in to full opacity over SHOW_SECONDS.
	platform::ViewAnimation::animate(static_cast<double>(SHOW_SECONDS), [&view] { view->setAlpha(1); });
}

void NMWebViewController::hide()
{
	if (m_webView)
		m_webView->setAlpha(0);
}

float NMWebViewController::alpha() const
{
	return m_webView ? m_webView->alpha() : 0;
}

bool NMWebViewController::loading() const
{
	return m_webView && m_webView->loading();
}

void NMWebViewController::orientationChanged(int orientation)
{
	const float centreX = m_x + m_width / 2;
	const float centreY = m_y + m_height / 2;
	// Only orientations 1 and 3 rotate the view a quarter turn about its centre and shift it by
	// the screen size. Any other value keeps the previous m_transform.
	if (orientation == 1)
		m_transform = AffineTransform::makeTranslation(-centreX, -centreY).rotate(QUARTER_TURN)
			.translate(centreX, centreY - platform::Application::SCREEN_WIDTH);
	else if (orientation == 3)
		m_transform = AffineTransform::makeTranslation(-centreX, platform::Application::SCREEN_HEIGHT - centreY)
			.rotate(-QUARTER_TURN).translate(centreX, centreY);
	if (m_webView)
		m_webView->setTransform(m_transform);
}

bool NMWebViewController::shouldStartLoadWithRequest(const lang::String& url, NavigationType type)
{
	// Loads that did not come from a clicked link go ahead in the view.
	if (type != NAVIGATION_LINK_CLICKED)
		return true;
	// An observer that returns false keeps the link from opening anywhere.
	if (m_webViewObserver && !m_webViewObserver->onLinkClicked(url, m_webViewObserver->m_webView))
		return false;
	lang::Ptr<Launcher> launcher(new Launcher);
	launcher->openURL(url);
	// A clicked link never loads in the view, even when the Launcher has opened it.
	return false;
}

void NMWebViewController::webViewDidFinishLoad(const lang::String& title)
{
	if (m_webViewObserver)
		m_webViewObserver->onUrlLoadCompleted(true, title, m_webViewObserver->m_webView);
}

void NMWebViewController::didFailLoadWithError()
{
	if (m_webViewObserver)
		m_webViewObserver->onUrlLoadCompleted(false, lang::String(""), m_webViewObserver->m_webView);
}

bool NMWebViewController::shouldStartLoad(const std::string& url, platform::WebNavigationType type)
{
	return shouldStartLoadWithRequest(lang::String(url.c_str(), static_cast<int>(url.size())), navigationTypeOf(type));
}

void NMWebViewController::didFinishLoad()
{
	if (!m_webViewObserver || !m_webView)
		return;
	// The title arrives later, by callback. alive expires when the controller, and m_lifetime with
	// it, is destroyed first, and then the result is dropped.
	const std::weak_ptr<int> alive = m_lifetime;
	m_webView->evaluateScript("document.title", [this, alive](const std::string& title) {
		if (alive.lock())
			webViewDidFinishLoad(lang::String(title.c_str(), static_cast<int>(title.size())));
	});
}

void NMWebViewController::didFailLoad(const std::string&)
{
	didFailLoadWithError();
}

} // pf
