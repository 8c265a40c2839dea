#include <platform/views/WebPageView.h>
#include <platform/Application.h>

// Stands in until the web engine is built into the platform: every load fails.
namespace platform {

class WebPage
{
};

WebPageView::WebPageView(const Rect& frame) :
	View(frame)
{
}

WebPageView::~WebPageView()
{
}

void WebPageView::loadUrl(const std::string& url)
{
	m_url = url;
	if (Application* application = Application::shared())
	{
		const std::weak_ptr<View> alive = weak_from_this();
		application->mainQueue().post(this, [this, alive] {
			if (alive.lock())
				didFailLoad("no web engine");
		});
	}
}

void WebPageView::reload()
{
	loadUrl(m_url);
}

void WebPageView::evaluateScript(const std::string&, std::function<void(const std::string&)> done)
{
	if (done)
		done("");
}

bool WebPageView::loading() const
{
	return false;
}

void WebPageView::touchBegan(Point) {}
void WebPageView::touchMoved(Point) {}
void WebPageView::touchEnded(Point) {}
void WebPageView::touchCancelled() {}
void WebPageView::draw(Painter&) const {}

bool WebPageView::drawsContent() const
{
	return false;
}

bool WebPageView::shouldStartLoad(const std::string& url, WebNavigationType type)
{
	return !m_delegate || m_delegate->shouldStartLoad(url, type);
}

void WebPageView::didStartLoad()
{
	if (m_delegate)
		m_delegate->didStartLoad();
}

void WebPageView::didFinishLoad()
{
	if (m_delegate)
		m_delegate->didFinishLoad();
}

void WebPageView::didFailLoad(const std::string& reason)
{
	if (m_delegate)
		m_delegate->didFailLoad(reason);
}

void WebPageView::frameChanged()
{
	setNeedsDisplay();
}

} // platform
