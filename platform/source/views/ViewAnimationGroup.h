#ifndef PLATFORM_VIEWS_VIEWANIMATIONGROUP_H
#define PLATFORM_VIEWS_VIEWANIMATIONGROUP_H

#include <functional>
#include <memory>

namespace platform {

// The animations one ViewAnimation::animate started: its completion runs when the last of them
// ends. Shared by those animations.
struct ViewAnimationGroup
{
	int running = 0;
	std::function<void()> completion;
};

// The animation being set up by ViewAnimation::animate, if any; main thread only.
struct ViewAnimationSetup
{
	double seconds = 0;
	std::shared_ptr<ViewAnimationGroup> group;
	static ViewAnimationSetup* current;
};

} // platform

#endif
