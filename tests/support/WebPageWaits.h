#ifndef TESTS_SUPPORT_WEBPAGEWAITS_H
#define TESTS_SUPPORT_WEBPAGEWAITS_H

#include <platform/MainQueue.h>
#include <platform/WebPage.h>
#include <chrono>
#include <thread>

namespace testsupport {

// Runs what the web engine has ready, and after it the main queue's work when a queue is given,
// until the condition holds, however long the machine takes: the test command's time-out is the
// only bound, and a wait that never ends fails the test there. The pause between looks (a
// millisecond unless given) leaves the processor to the engine's own processes.
template <class Condition>
void pumpUntil(const Condition& condition, platform::MainQueue* mainQueue = nullptr,
	std::chrono::milliseconds pause = std::chrono::milliseconds(1))
{
	while (!condition())
	{
		platform::WebPage::pump();
		if (mainQueue)
			mainQueue->runPending();
		std::this_thread::sleep_for(pause);
	}
}

} // namespace testsupport

#endif
