#ifndef LANG_THREADCLOCK_H
#define LANG_THREADCLOCK_H

#include <chrono>

namespace lang {

// The calling thread's processor time as a clock: it advances only while the thread runs, so a
// machine that holds the thread (load, swapping, a suspended process) does not move it. A time
// point means something only on the thread that read it. Stateless.
class ThreadClock
{
public:
	using duration = std::chrono::nanoseconds;
	using rep = duration::rep;
	using period = duration::period;
	using time_point = std::chrono::time_point<ThreadClock>;
	static constexpr bool is_steady = true;

	static time_point now() noexcept;
};

} // lang

#endif
