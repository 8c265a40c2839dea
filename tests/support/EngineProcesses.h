#ifndef TESTS_SUPPORT_ENGINEPROCESSES_H
#define TESTS_SUPPORT_ENGINEPROCESSES_H

#include <chrono>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace testsupport {

// The web engine's processes that are children of this one and still run (not ended and waiting
// to be reaped), as "pid name".
inline std::vector<std::string> engineProcesses()
{
	std::vector<std::string> found;
	DIR* proc = opendir("/proc");
	while (dirent* entry = proc ? readdir(proc) : nullptr)
	{
		std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
		std::string line;
		if (!std::getline(stat, line) || line.find(')') == std::string::npos)
			continue;
		const std::string name = line.substr(line.find('(') + 1, line.rfind(')') - line.find('(') - 1);
		char state = 0;
		int parent = 0;
		std::istringstream(line.substr(line.rfind(')') + 1)) >> state >> parent;
		if (parent == getpid() && state != 'Z' && name.rfind("WPE", 0) == 0)
			found.push_back(std::string(entry->d_name) + " " + name);
	}
	if (proc)
		closedir(proc);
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
