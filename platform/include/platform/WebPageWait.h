#ifndef PLATFORM_WEBPAGEWAIT_H
#define PLATFORM_WEBPAGEWAIT_H

#include <chrono>
#include <cstdint>
#include <functional>

namespace platform {

// A scripted run's wait, before each display refresh, for the web pages that are settling
// (WebPage::settling): its frames follow its script, not the web engine's processes, so that each
// run shows the same frames however long the machine takes. The run waits as long as the pages'
// loads take steps (WebPage::steps). Pages that have taken none for PATIENCE, far longer than a
// step of a working engine takes on a loaded machine, are left to come when they come, so that a
// page that never settles does not hold the run for good; the run waits for them again once they
// take a step. Main thread only; owned by the application that runs the script.
class WebPageWait
{
public:
	static constexpr std::chrono::seconds PATIENCE{20};

	// Runs the web engine until no page is settling, the pages have gone the patience without a
	// step, or stopped() holds.
	void await(const std::function<bool()>& stopped);

private:
	// Between two looks at the pages.
	static constexpr std::chrono::milliseconds LOOK{1};

	// Whether pages were left settling by the last wait, the steps counted by then, and when the
	// last of them was seen.
	bool m_waiting = false;
	uint64_t m_steps = 0;
	std::chrono::steady_clock::time_point m_stepSeen;
};

} // platform

#endif
