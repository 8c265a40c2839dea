/*
 * Runs changes with a fresh setup as the current one, so animated property changes join one group,
 * then restores the enclosing setup, on a throw as well. If nothing started an animation, the
 * completion runs right away.
 */
#include <platform/views/ViewAnimation.h>
#include "ViewAnimationGroup.h"
#include <memory>

namespace platform {

ViewAnimationSetup* ViewAnimationSetup::current = nullptr;

void ViewAnimation::animate(double seconds, const std::function<void()>& changes, std::function<void()> completion)
{
	ViewAnimationSetup setup;
	setup.seconds = seconds;
	setup.group = std::make_shared<ViewAnimationGroup>();
	setup.group->completion = std::move(completion);
	ViewAnimationSetup* const outer = ViewAnimationSetup::current;
	ViewAnimationSetup::current = &setup;
	try
	{
		changes();
	}
	catch (...)
	{
		ViewAnimationSetup::current = outer;
		throw;
	}
	ViewAnimationSetup::current = outer;
	// When animations are still running, View::finish runs the completion after the last one ends.
	if (setup.group->running == 0 && setup.group->completion)
	{
		auto done = std::move(setup.group->completion);
		setup.group->completion = nullptr;
		done();
	}
}

} // platform
