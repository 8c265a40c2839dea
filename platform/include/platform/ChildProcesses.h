#ifndef PLATFORM_CHILDPROCESSES_H
#define PLATFORM_CHILDPROCESSES_H

#include <string>
#include <sys/types.h>
#include <vector>

namespace platform {

// A process that this one started and that still runs.
struct ChildProcess
{
	pid_t pid;
	// The system's name of it: its program's file name, cut to 15 characters.
	std::string name;
};

// The processes this one started that still run, ended ones waiting to be reaped left out; read
// from the system's process table, so a snapshot that may be out of date as soon as it is taken.
std::vector<ChildProcess> childProcesses();

} // platform

#endif
