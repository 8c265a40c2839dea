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

// Waits, without running anything of the engine's, for its processes to end (a process takes a
// moment to go once told to); those left after a generous while.
inline std::vector<std::string> engineProcessesLeft()
{
	const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
	std::vector<std::string> left = engineProcesses();
	while (!left.empty() && std::chrono::steady_clock::now() < end)
	{
		std::this_thread::sleep_for(std::chrono::milliseconds(10));
		left = engineProcesses();
	}
	return left;
}

} // namespace testsupport

#endif
