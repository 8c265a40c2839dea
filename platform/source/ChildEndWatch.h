#ifndef PLATFORM_CHILDENDWATCH_H
#define PLATFORM_CHILDENDWATCH_H

#include <functional>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace platform {

// Hears of the end of the child processes handed to it, on a thread of its own, and reaps them.
// Owned by its user. The thread starts with the first child and is joined when the watch goes,
// which does not wait for the children still running: they end unwatched, and unreaped until the
// process ends.
class ChildEndWatch
{
public:
	// Called on the watch's thread with the child's wait status once it has ended.
	using Ended = std::function<void(int status)>;

	ChildEndWatch();
	~ChildEndWatch();
	ChildEndWatch(const ChildEndWatch&) = delete;
	ChildEndWatch& operator=(const ChildEndWatch&) = delete;

	// False, with the system's reason in failure, when the child cannot be watched; it is then
	// neither watched nor reaped here.
	bool watch(pid_t child, Ended ended, std::string& failure);

private:
	struct Watched
	{
		pid_t child;
		// Readable once the child has ended.
		int descriptor;
		Ended ended;
	};

	void run();
	// Reaps the watched children that have ended and tells of each, outside the lock.
	void reapEnded(const std::vector<int>& endedDescriptors);

	std::mutex m_mutex;
	std::vector<Watched> m_watched;
	bool m_stopping = false;
	// Wakes the thread: a child to watch, or the end of the watch.
	int m_wake = -1;
	std::thread m_thread;
};

} // platform

#endif
