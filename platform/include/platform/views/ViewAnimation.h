#ifndef PLATFORM_VIEWS_VIEWANIMATION_H
#define PLATFORM_VIEWS_VIEWANIMATION_H

#include <functional>

namespace platform {

// Animated changes of views: the alpha and frame set on views of a screen while the changes run
// move there over the duration from what is shown at that moment, easing in and out; elsewhere
// they take effect at once. Class operations only; main thread.
class ViewAnimation
{
public:
	ViewAnimation() = delete;

	// Runs the changes; the completion runs once every animation they started is over or was
	// replaced, or at once when they started none.
	static void animate(double seconds, const std::function<void()>& changes, std::function<void()> completion = {});
};

} // platform

#endif
