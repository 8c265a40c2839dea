/*
 * Wraps a platform list view as a panel that slides vertically between two y limits when dragged
 * or tapped. It also stretches an attached web view by the same distance the panel moves. The
 * constructor routes the list view's touch phases to the touch methods. Those methods turn finger
 * positions into displacements for dragByYDisplacement, the one place that clamps the position and
 * moves the views. setLimits should be called before the panel is dragged, because every move is
 * clamped to those limits.
 */
#include <agent/ads/AnalyticsAdListView.h>
#include <agent/ads/AnalyticsAdView.h>
#include <platform/views/ImageView.h>
#include <platform/views/ListView.h>
#include <platform/views/WebPageView.h>

// Applies the stored frame, alpha and interaction flag to the web view; does nothing when there is
// no view.
void AnalyticsAdWebView::show() const
{
	if (!view)
		return;
	view->setFrame(AnalyticsUtil::shownFrame(frame));
	view->setAlpha(alpha);
	view->setUserInteractionEnabled(userInteractionEnabled);
}

AnalyticsAdListView::AnalyticsAdListView(AnalyticsRect frame) :
	m_frame(frame),
	m_view(std::make_shared<platform::ListView>(AnalyticsUtil::shownFrame(frame)))
{
	// The handler captures this, so the destructor clears it before the list view can outlive the
	// panel.
	m_view->setTouchHandler([this](platform::TouchPhase phase, platform::Point point) {
		switch (phase)
		{
		case platform::TouchPhase::Began: touchesBegan(point.y); break;
		case platform::TouchPhase::Moved: touchesMoved(point.y); break;
		case platform::TouchPhase::Ended: touchesEnded(point.y); break;
		case platform::TouchPhase::Cancelled: touchesCancelled(); break;
		}
	});
}

AnalyticsAdListView::~AnalyticsAdListView()
{
	m_view->setTouchHandler(nullptr);
	m_view->removeFromSuperview();
}

void AnalyticsAdListView::setLimits(int upper, int lower)
{
	m_upperLocationLimit = upper;
	m_lowerLocationLimit = lower;
}

void AnalyticsAdListView::setHidden(bool hidden)
{
	m_hidden = hidden;
	m_view->setHidden(hidden);
}

void AnalyticsAdListView::setUserInteractionEnabled(bool enabled)
{
	m_userInteractionEnabled = enabled;
	m_view->setUserInteractionEnabled(enabled);
}

void AnalyticsAdListView::setAlpha(float alpha)
{
	m_alpha = alpha;
	m_view->setAlpha(alpha);
}

void AnalyticsAdListView::setHeaderImage(const std::string& image)
{
	m_headerImage = image;
	if (m_header)
		m_header->removeFromSuperview();
	m_header = std::make_shared<platform::ImageView>(platform::Rect{0, 0, m_frame.width, HEADER_HEIGHT},
		image.empty() ? nullptr : platform::Bitmap::decode(image));
	m_header->setUserInteractionEnabled(false);
	m_view->addSubview(m_header);
}

void AnalyticsAdListView::addEntry(std::shared_ptr<AnalyticsAdView> entry)
{
	m_view->addSubview(entry->view());
	m_entries.push_back(std::move(entry));
}

void AnalyticsAdListView::touchesBegan(float y)
{
	m_lastY = y;
}

void AnalyticsAdListView::touchesMoved(float y)
{
	dragByYDisplacement(y - m_lastY);
	m_lastY = y;
	m_dragInProgress = true;
}

void AnalyticsAdListView::touchesEnded(float y)
{
	if (m_dragInProgress)
	{
		dragByYDisplacement(y - m_lastY);
		m_dragInProgress = false;
		return;
	}
	// A tap without a drag toggles the panel: at the upper limit it goes to the lower one, and
	// from anywhere else it goes to the upper one.
	const float target = m_frame.y == static_cast<float>(m_upperLocationLimit) ? m_lowerLocationLimit : m_upperLocationLimit;
	dragByYDisplacement(target - m_frame.y);
}

void AnalyticsAdListView::touchesCancelled()
{
	m_dragInProgress = false;
}

void AnalyticsAdListView::dragToYPosition(float y)
{
	dragByYDisplacement(y - m_frame.y);
}

void AnalyticsAdListView::dragByYDisplacement(float displacement)
{
	// Clamps y to [upper, lower]: with upper 50, lower 300, y 100 and displacement 250, y becomes
	// 300 and the real move is 200.
	float y = m_frame.y + displacement;
	if (y > m_lowerLocationLimit)
		y = m_lowerLocationLimit;
	if (y < m_upperLocationLimit)
		y = m_upperLocationLimit;
	const float moved = y - m_frame.y;
	m_frame.y = y;
	m_view->setFrame(AnalyticsUtil::shownFrame(m_frame));
	if (m_webView)
		updateWebViewFrame(moved);
}

void AnalyticsAdListView::updateWebViewFrame(float displacement)
{
	// The web view grows by as much as the panel moves down and shrinks by as much as it moves up.
	m_webView->frame.height += displacement;
	m_webView->show();
}
