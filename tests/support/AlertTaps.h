#ifndef TESTS_SUPPORT_ALERTTAPS_H
#define TESTS_SUPPORT_ALERTTAPS_H

#include <platform/Application.h>
#include <platform/views/AlertView.h>
#include <platform/views/Button.h>

namespace testsupport
{

// Taps a button of the alert on the application's screen, as a finger would; false when no alert
// is up or it has no such button.
inline bool tapAlertButton(platform::Application& application, size_t button)
{
	const platform::AlertView* alert = application.shownAlert();
	if (!alert || button >= alert->buttons().size())
		return false;
	const platform::Button& target = *alert->buttons()[button];
	platform::Point centre;
	target.transformToScreen().apply(target.frame().width / 2, target.frame().height / 2, centre.x, centre.y);
	application.screen().touch(platform::TouchPhase::Began, 99, centre);
	application.screen().touch(platform::TouchPhase::Ended, 99, centre);
	return true;
}

} // namespace testsupport

#endif
