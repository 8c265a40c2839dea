#ifndef PLATFORM_VIEWS_ALERTVIEW_H
#define PLATFORM_VIEWS_ALERTVIEW_H

#include <platform/Alert.h>
#include <platform/views/View.h>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

class Button;
class Label;

// An alert as a window: a dimmed screen that takes every touch, and in its middle a panel with the
// title, the message and a button for each answer, laid out upright in its frame and kept
// within them whatever the lengths. Shared: the screen holds it while it shows.
class AlertView : public View
{
public:
	// Room round the panel, and the panel's width, in points.
	static constexpr float SCREEN_MARGIN = 20;
	static constexpr float PANEL_WIDTH = 284;

	// The answer reaches answered with the index of the tapped button.
	AlertView(const Alert& alert, const Rect& frame, std::function<void(int button)> answered);

	const Alert& alert() const { return m_alert; }
	const Rect& panelFrame() const { return m_panel->frame(); }
	const std::vector<std::shared_ptr<Button>>& buttons() const { return m_buttons; }
	const std::shared_ptr<Label>& titleLabel() const { return m_title; }
	const std::shared_ptr<Label>& messageLabel() const { return m_message; }

private:
	Alert m_alert;
	std::shared_ptr<View> m_panel;
	std::shared_ptr<Label> m_title;
	std::shared_ptr<Label> m_message;
	std::vector<std::shared_ptr<Button>> m_buttons;
};

} // platform

#endif
