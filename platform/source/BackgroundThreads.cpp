/*
 * Runs each task on a thread of its own and keeps the workers in one list guarded by one mutex, so
 * finished threads are joined later and all of them at shutdown. While any Hold exists, a newly
 * started task waits before running, until the holds are gone or a join begins. run reaps finished
 * workers at each call.
 */
#include <platform/BackgroundThreads.h>

namespace platform {

BackgroundThreads::Hold::Hold(BackgroundThreads& threads) :
	m_threads(threads)
{
	std::lock_guard<std::mutex> lock(m_threads.m_mutex);
	++m_threads.m_holds;
}

BackgroundThreads::Hold::~Hold()
{
	std::lock_guard<std::mutex> lock(m_threads.m_mutex);
	--m_threads.m_holds;
	m_threads.m_released.notify_all();
}

BackgroundThreads& BackgroundThreads::shared()
{
	static BackgroundThreads threads;
	return threads;
}

BackgroundThreads::~BackgroundThreads()
{
	joinAll();
}

void BackgroundThreads::run(std::function<void()> task)
{
	reapFinished();
	auto worker = std::make_shared<Worker>();
	std::lock_guard<std::mutex> lock(m_mutex);
	m_workers.push_back(worker);
	++m_unfinished;
	// The thread's first lock waits until run releases the mutex, so its worker is already listed;
	// any exception from the task is swallowed, so the worker is still marked finished.
	worker->thread = std::thread([this, worker, task = std::move(task)] {
		{
			std::unique_lock<std::mutex> lock(m_mutex);
			m_released.wait(lock, [this] { return m_holds == 0 || m_joining > 0; });
		}
		try
		{
			task();
		}
		catch (...)
		{
		}
		std::lock_guard<std::mutex> lock(m_mutex);
		worker->finished = true;
		--m_unfinished;
	});
}

void BackgroundThreads::reapFinished()
{
	std::list<std::shared_ptr<Worker>> finished;
	{
		std::lock_guard<std::mutex> lock(m_mutex);
		for (auto it = m_workers.begin(); it != m_workers.end();)
		{
			if ((*it)->finished)
			{
				finished.push_back(*it);
				it = m_workers.erase(it);
			}
			else
				++it;
		}
	}
	// These threads are joined outside the lock, since a finishing thread takes the mutex.
	for (const auto& worker : finished)
		worker->thread.join();
}

void BackgroundThreads::joinAll()
{
	{
		std::lock_guard<std::mutex> lock(m_mutex);
		// This releases tasks held back by a Hold, so the joins below cannot wait on them forever.
		++m_joining;
		m_released.notify_all();
	}
	for (;;)
	{
		std::shared_ptr<Worker> worker;
		{
			std::lock_guard<std::mutex> lock(m_mutex);
			// The list is checked again each round, so threads started by tasks during the join
			// are joined too.
			if (m_workers.empty())
			{
				--m_joining;
				return;
			}
			worker = m_workers.front();
			m_workers.pop_front();
		}
		// A task that ends the process runs the destructor on its own thread, which cannot wait
		// for itself.
		if (worker->thread.get_id() == std::this_thread::get_id())
			worker->thread.detach();
		else
			worker->thread.join();
	}
}

size_t BackgroundThreads::unfinished()
{
	std::lock_guard<std::mutex> lock(m_mutex);
	return m_unfinished;
}

} // platform
