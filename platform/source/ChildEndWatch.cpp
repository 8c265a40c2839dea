/*
 * Watches child processes for their end through Linux process descriptors, polled on one
 * background thread, and reaps them with waitpid. watch() opens a descriptor for the child under
 * the mutex and adds it to the watched list. It starts the thread on first use, then writes to an
 * eventfd so the thread rebuilds its poll set. The thread polls the eventfd and every child
 * descriptor, and reapEnded waits on those that became readable, drops them and calls their
 * callbacks. The destructor sets the stop flag under the lock, then wakes and joins the thread
 * before closing any descriptor.
 */
#include "ChildEndWatch.h"
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {

namespace {

void wake(int descriptor)
{
	// An eventfd takes an 8-byte counter; writing 1 adds one to it and makes the descriptor
	// readable.
	const uint64_t one = 1;
	if (write(descriptor, &one, sizeof one) < 0)
		std::fprintf(stderr, "The watch of child processes cannot be woken: %s\n", std::strerror(errno));
}

} // namespace

ChildEndWatch::ChildEndWatch() = default;

ChildEndWatch::~ChildEndWatch()
{
	{
		std::lock_guard<std::mutex> lock(m_mutex);
		m_stopping = true;
	}
	if (m_thread.joinable())
	{
		// Needed because run polls with no timeout: without the wake, the thread would not see
		// m_stopping and join would block until some child ended.
		wake(m_wake);
		m_thread.join();
	}
	// Safe to touch the list without the lock only because the thread has been joined.
	for (const Watched& watched : m_watched)
		close(watched.descriptor);
	if (m_wake >= 0)
		close(m_wake);
}

bool ChildEndWatch::watch(pid_t child, Ended ended, std::string& failure)
{
	std::unique_lock<std::mutex> lock(m_mutex);
	// Made lazily on the first watch; if eventfd fails, no pidfd is opened and errno carries the
	// eventfd's reason into failure.
	if (m_wake < 0)
		m_wake = eventfd(0, EFD_CLOEXEC);
	// A process descriptor is closed on exec: the children started later do not hold it.
	const int descriptor = m_wake < 0 ? -1 : static_cast<int>(syscall(SYS_pidfd_open, child, 0));
	if (descriptor < 0)
	{
		failure = std::strerror(errno);
		return false;
	}
	m_watched.push_back({child, descriptor, std::move(ended)});
	if (!m_thread.joinable())
		m_thread = std::thread(&ChildEndWatch::run, this);
	lock.unlock();
	// Sent after unlocking, so the woken thread can take the lock and add the new child to its
	// poll set.
	wake(m_wake);
	return true;
}

void ChildEndWatch::run()
{
	for (;;)
	{
		// Index 0 is always the wake descriptor; children follow from index 1, which the loop
		// below relies on.
		std::vector<pollfd> descriptors{{m_wake, POLLIN, 0}};
		{
			std::lock_guard<std::mutex> lock(m_mutex);
			if (m_stopping)
				return;
			for (const Watched& watched : m_watched)
				descriptors.push_back({watched.descriptor, POLLIN, 0});
		}
		if (poll(descriptors.data(), descriptors.size(), -1) < 0)
		{
			if (errno == EINTR)
				continue;
			std::fprintf(stderr, "The watch of child processes stops: %s\n", std::strerror(errno));
			return;
		}
		uint64_t wakes = 0;
		// Reading resets the eventfd counter; left unread, it would stay readable and poll would
		// return at once on every pass.
		if ((descriptors[0].revents & POLLIN) && read(m_wake, &wakes, sizeof wakes) < 0)
			std::fprintf(stderr, "The watch of child processes cannot read its wake: %s\n", std::strerror(errno));
		std::vector<int> ended;
		for (size_t i = 1; i < descriptors.size(); ++i)
			if (descriptors[i].revents)
				ended.push_back(descriptors[i].fd);
		reapEnded(ended);
	}
}

// A child that something else reaped first is dropped unheard.
void ChildEndWatch::reapEnded(const std::vector<int>& endedDescriptors)
{
	std::vector<std::pair<Ended, int>> reaped;
	{
		std::lock_guard<std::mutex> lock(m_mutex);
		for (auto it = m_watched.begin(); it != m_watched.end();)
		{
			int status = 0;
			const bool ended = std::find(endedDescriptors.begin(), endedDescriptors.end(), it->descriptor) != endedDescriptors.end();
			// waitpid runs only for descriptors that polled readable; WNOHANG makes it return 0 if
			// the child is not yet reapable, and the entry is kept.
			const pid_t waited = ended ? waitpid(it->child, &status, WNOHANG) : 0;
			if (waited == 0)
			{
				++it;
				continue;
			}
			// Any other result, such as -1 when the child was already reaped, still closes and
			// drops the entry.
			if (waited == it->child)
				reaped.emplace_back(std::move(it->ended), status);
			close(it->descriptor);
			it = m_watched.erase(it);
		}
	}
	// Callbacks run after the lock is released, so a callback may call watch() without deadlocking
	// on the non-recursive mutex.
	for (auto& [ended, status] : reaped)
		ended(status);
}

} // platform
