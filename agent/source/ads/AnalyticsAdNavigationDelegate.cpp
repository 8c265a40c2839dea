/*
 * Keeps a container view and a stack of canvas controllers. push slides a controller's view in
 * from the right over the controller's canvas animation duration and holds the controller alive. A
 * pop from the navigation bar drops the last navigation item and the last controller.
 */
#include <agent/ads/AnalyticsAdCanvasViewController.h>
#include <agent/ads/AnalyticsAdNavigationDelegate.h>
#include <platform/views/View.h>
#include <platform/views/ViewAnimation.h>

AnalyticsAdNavigationDelegate::AnalyticsAdNavigationDelegate() :
	m_view(std::make_shared<platform::View>())
{
}

AnalyticsAdNavigationDelegate::~AnalyticsAdNavigationDelegate()
{
	m_view->removeFromSuperview();
}

void AnalyticsAdNavigationDelegate::push(std::shared_ptr<AnalyticsAdCanvasViewController> controller)
{
	const std::shared_ptr<platform::View>& view = controller->view();
	const platform::Rect shown = view->frame();
	// The view starts one full width to the right of its frame and is then animated back into
	// place.
	view->setFrame({shown.x + shown.width, shown.y, shown.width, shown.height});
	m_view->addSubview(view);
	platform::ViewAnimation::animate(controller->canvasAnimationDuration(), [&] { view->setFrame(shown); });
	m_pushed.push_back(std::move(controller));
}

// Always lets the bar pop; an empty item list or controller stack is simply skipped.
bool AnalyticsAdNavigationDelegate::navigationBarShouldPopItem()
{
	if (!m_navItems.empty())
		m_navItems.pop_back();
	if (!m_pushed.empty())
	{
		// Released after the list stops changing: its teardown may reach this navigation.
		std::shared_ptr<AnalyticsAdCanvasViewController> popped = std::move(m_pushed.back());
		m_pushed.pop_back();
	}
	return true;
}
