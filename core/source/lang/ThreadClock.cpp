/*
 * Gives the CPU time the calling thread has used so far as a clock time point.
 */
#include <lang/ThreadClock.h>

#include <ctime>

namespace lang {

ThreadClock::time_point ThreadClock::now() noexcept
{
	// Zeroed first, so a failed clock_gettime yields the clock's epoch.
	timespec spent{};
	clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spent);
	return time_point(std::chrono::seconds(spent.tv_sec) + std::chrono::nanoseconds(spent.tv_nsec));
}

} // lang
