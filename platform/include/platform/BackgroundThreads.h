#ifndef PLATFORM_BACKGROUNDTHREADS_H
#define PLATFORM_BACKGROUNDTHREADS_H

#include <platform/TaskRunner.h>
#include <condition_variable>
#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {

// Runs each task on a new thread of its own and keeps track of the threads, so that none outlives
// the objects it uses: joinAll waits for every started thread, and the destructor joins too. The
// shared instance is joined by the application's end (Application::finishBackgroundWork) and lives
// until exit; a task that calls exit itself is left to end with the process.
class BackgroundThreads : public TaskRunner
{
public:
	// While one lives, each task started on its threads waits before it runs until a joinAll
	// begins or the hold ends, as on a machine too busy to run it yet: a test sees whether an end
	// waits for the work it started. Scoped to its block; the threads outlive it.
	class Hold
	{
	public:
		explicit Hold(BackgroundThreads& threads);
		~Hold();
		Hold(const Hold&) = delete;
		Hold& operator=(const Hold&) = delete;

	private:
		BackgroundThreads& m_threads;
	};

	static BackgroundThreads& shared();

	BackgroundThreads() = default;
	~BackgroundThreads() override;
	BackgroundThreads(const BackgroundThreads&) = delete;
	BackgroundThreads& operator=(const BackgroundThreads&) = delete;

	// An exception that leaves the task is dropped with it.
	void run(std::function<void()> task) override;
	// Waits for every thread started so far and for any that those start meanwhile, but for the
	// calling thread when it is one of them.
	void joinAll();
	// The tasks started that have not ended yet.
	size_t unfinished();

private:
	struct Worker
	{
		std::thread thread;
		bool finished = false;
	};

	void reapFinished();

	std::mutex m_mutex;
	std::list<std::shared_ptr<Worker>> m_workers;
	// Tasks wait on it, before they run, while a Hold lives and no joinAll runs.
	std::condition_variable m_released;
	int m_holds = 0;
	int m_joining = 0;
	size_t m_unfinished = 0;
};

} // platform

#endif
