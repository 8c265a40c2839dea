#ifndef TESTS_SUPPORT_SHAREDWEBENGINE_H
#define TESTS_SUPPORT_SHAREDWEBENGINE_H

#include <platform/WebPage.h>
#include <memory>

namespace testsupport {

// Keeps the web engine running from a test suite's start to its end, so that its tests share one
// start of the engine and of its network process: a page that never loads, and so never starts a
// web process of its own. For suites that count none of the engine's starts, ends or processes;
// held from SetUpTestSuite to TearDownTestSuite, whose end ends the engine as the last page does.
class SharedWebEngine : private platform::WebPageDelegate
{
public:
	static void hold() { held() = std::make_unique<SharedWebEngine>(); }
	static void release() { held().reset(); }

	SharedWebEngine() : m_page(1, 1, *this) {}

private:
	static std::unique_ptr<SharedWebEngine>& held()
	{
		static std::unique_ptr<SharedWebEngine> engine;
		return engine;
	}

	bool shouldStartLoad(const std::string&, platform::WebNavigationType) override { return false; }
	void didFinishLoad() override {}
	void didFailLoad(const std::string&) override {}

	platform::WebPage m_page;
};

} // namespace testsupport

#endif
