/*
 * Holds a refresh back, pumping web pages, while any settles; a stop request, or PATIENCE passing
 * with no new step, ends the wait.
 */
#include <platform/WebPageWait.h>
#include <platform/WebPage.h>
#include <thread>

namespace platform {

void WebPageWait::await(const std::function<bool()>& stopped)
{
	while (WebPage::anySettling() && !stopped())
	{
		const auto now = std::chrono::steady_clock::now();
		if (!m_waiting || WebPage::steps() != m_steps)
		{
			m_waiting = true;
			m_steps = WebPage::steps();
			m_stepSeen = now;
		}
		else if (now - m_stepSeen >= PATIENCE)
			return;
		std::this_thread::sleep_for(LOOK);
		WebPage::pump();
	}
	m_waiting = WebPage::anySettling();
}

} // platform
