#ifndef TESTS_SUPPORT_ENGINEPROCESSES_H
#define TESTS_SUPPORT_ENGINEPROCESSES_H

#include <platform/ChildProcesses.h>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// The web engine's processes that this one started and that still run, as "pid name".
inline std::vector<std::string> engineProcesses()
{
	std::vector<std::string> found;
	for (const platform::ChildProcess& child : platform::childProcesses())
		if (child.name.rfind("WPE", 0) == 0)
			found.push_back(std::to_string(child.pid) + " " + child.name);
	return found;
}

// Waits, without running anything of the engine's, until none of its processes runs any more (a
// process takes a moment to go once told to), however long the machine takes: one that never goes
// fails the test at the test command's time-out.
inline void waitForEngineProcessesToEnd()
{
	while (!engineProcesses().empty())
		std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

} // namespace testsupport

#endif
