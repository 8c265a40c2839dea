#include <platform/views/WebPageView.h>
#include <platform/WebPage.h>
#include "cairo/Painter.h"
#include <cmath>

namespace platform {

namespace {

// A side of the page: whole points, at least 1.
int points(float points)
{
	return std::isfinite(points) && points >= 1 ? static_cast<int>(std::lround(std::fmin(points, 16384.0f))) : 1;
}

} // namespace

WebPageView::WebPageView(const Rect& frame) :
	View(frame)
{
}

WebPageView::~WebPageView()
{
}

void WebPageView::loadUrl(const std::string& url)
{
	if (!m_page)
		m_page = std::make_unique<WebPage>(points(frame().width), points(frame().height), static_cast<WebPageDelegate&>(*this), m_scale);
	m_page->loadUrl(url);
}

void WebPageView::reload()
{
	if (m_page)
		m_page->reload();
}

void WebPageView::evaluateScript(const std::string& script, std::function<void(const std::string&)> done)
{
	if (m_page)
		m_page->evaluateScript(script, std::move(done));
	else if (done)
		done("");
}

bool WebPageView::loading() const
{
	return m_page && m_page->loading();
}

void WebPageView::setFrame(const Rect& frame)
{
	View::setFrame(frame);
	if (m_page)
		m_page->resize(points(frame.width), points(frame.height));
}

void WebPageView::touchBegan(Point point)
{
	if (m_page)
		m_page->pointer(TouchPhase::Began, point.x, point.y);
}

void WebPageView::touchMoved(Point point)
{
	if (m_page)
		m_page->pointer(TouchPhase::Moved, point.x, point.y);
}

void WebPageView::touchEnded(Point point)
{
	if (m_page)
		m_page->pointer(TouchPhase::Ended, point.x, point.y);
}

void WebPageView::touchCancelled()
{
	if (m_page)
		m_page->pointer(TouchPhase::Cancelled, 0, 0);
}

void WebPageView::draw(Painter& painter) const
{
	if (!m_page)
		return;
	// The page's points are the view's: the picture is drawn at its size in whole points, as the page
	// is laid out (the engine draws a side of a fraction of a pixel no wider), clipped to the view.
	const WebPage::Frame& picture = m_page->frame();
	const float scale = m_page->scale();
	painter.save();
	painter.clip(bounds());
	painter.drawPixels(picture.pixels.data(), picture.width, picture.height, picture.stride,
		Rect{0, 0, std::round(picture.width / scale), std::round(picture.height / scale)});
	painter.restore();
}

bool WebPageView::drawsContent() const
{
	return m_page && m_page->frame().serial > 0;
}

bool WebPageView::shouldStartLoad(const std::string& url, WebNavigationType type)
{
	return !m_delegate || m_delegate->shouldStartLoad(url, type);
}

// Each report is the last thing done here: the delegate may let go of the view.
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
	if (m_delegate)
		m_delegate->frameChanged();
}

} // platform
