/*
 * Lists this process's living children by reading /proc/<pid>/stat for every /proc entry. The name
 * is the text between the first '(' and the last ')', and the state and parent pid follow it.
 * Entries whose parent is this process and whose state is not 'Z' (zombie) are kept. Entries with
 * no readable stat line are skipped.
 */
#include <platform/ChildProcesses.h>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace platform {

std::vector<ChildProcess> childProcesses()
{
	std::vector<ChildProcess> found;
	DIR* proc = opendir("/proc");
	while (dirent* entry = proc ? readdir(proc) : nullptr)
	{
		// "pid (name) state parent ...": the name may hold spaces and parentheses.
		std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
		std::string line;
		const size_t open = std::getline(stat, line) ? line.find('(') : std::string::npos;
		const size_t close = line.rfind(')');
		if (open == std::string::npos || close == std::string::npos || close < open)
			continue;
		char state = 0;
		pid_t parent = 0;
		std::istringstream(line.substr(close + 1)) >> state >> parent;
		if (parent == getpid() && state != 'Z')
			found.push_back({static_cast<pid_t>(std::stol(line)), line.substr(open + 1, close - open - 1)});
	}
	if (proc)
		closedir(proc);
	return found;
}

} // platform
