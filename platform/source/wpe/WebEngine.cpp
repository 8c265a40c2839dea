#include "WebEngine.h"
#include "WebLibrary.h"
#include <lang/Debug.h>
#include <platform/Application.h>
#include <platform/ChildProcesses.h>
#include <platform/DisplayLink.h>
#include <platform/WebPage.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace platform {

namespace {

// The engine's process-wide state. Never destroyed: the engine outlives every page, also one that
// another object's destruction releases at exit.
struct EngineState
{
	// While a page lives, and until the views of the last have gone.
	std::unique_ptr<WebEngine> engine;
	// Pumps on the shared application's display refreshes while the engine runs. Invalidated, not
	// destroyed, when it is no longer needed: that is inside its own tick.
	std::unique_ptr<DisplayLink> link;
	// How deep in iterations of the main context the program is (a report may pump again).
	int pumping = 0;
	// The views given up, with their backends, waiting for the main context to run what it has ready.
	std::vector<std::pair<_WebKitWebView*, wpe_view_backend*>> releasedViews;
};

EngineState& state()
{
	static EngineState* const engineState = new EngineState;
	return *engineState;
}

// How long the end of the engine may run the main context for it to have nothing ready (an
// iteration usually does), microseconds.
constexpr std::chrono::microseconds END_PATIENCE{1000000};

const char* const FDO_BACKEND = "libWPEBackend-fdo-1.0.so.1";
// The system's name of the engine's web processes.
const char* const WEB_PROCESS_NAME = "WPEWebProcess";

// Settings in memory, not in dconf's files under the home folder; no accessibility bus, whose
// address the engine would otherwise look for on the session bus, making the folder for its socket
// under the home folder when there is no runtime folder and then complaining that there is none.
// Read as the engine starts, and inherited by its web and network processes. Set as the program
// loads, before it starts any thread: the environment is not safe to change while others read it.
const struct EngineEnvironment
{
	EngineEnvironment()
	{
		setenv("GSETTINGS_BACKEND", "memory", 1);
		setenv("WEBKIT_A11Y_BUS_ADDRESS", "", 1);
	}
} engineEnvironment;

// The process-wide part of the start, once: the backend that hands pictures over in shared
// memory, so that no GL display is needed.
void prepareProcess(const WebLibrary& web)
{
	static bool prepared = false;
	if (prepared)
		return;
	if (!web.wpe_loader_init(FDO_BACKEND))
		throw std::runtime_error(std::string("The web engine cannot load its backend ") + FDO_BACKEND);
	if (!web.wpe_fdo_initialize_shm())
		throw std::runtime_error("The web engine's backend cannot share pictures in memory");
	prepared = true;
}

} // namespace

WebEngine::WebEngine()
{
	try
	{
		const WebLibrary& web = webLibrary();
		prepareProcess(web);
		// Cookies, storage and caches in memory: the engine puts some of its files under the home
		// folder whatever folders its data manager is given.
		WebKitWebsiteDataManager* manager = web.webkit_website_data_manager_new_ephemeral();
		m_context = web.webkit_web_context_new_with_website_data_manager(manager);
		web.g_object_unref(manager);
	}
	catch (const std::exception& e)
	{
		m_fault = e.what();
		lang::Debug::printf("Web pages cannot be shown: %s\n", m_fault.c_str());
	}
}

WebEngine::~WebEngine()
{
	if (m_context)
		webLibrary().g_object_unref(m_context);
}

WebEngine& WebEngine::attach(WebPage& page)
{
	EngineState& engine = state();
	if (!engine.engine)
		engine.engine.reset(new WebEngine);
	engine.engine->m_pages.push_back(&page);
	followApplication();
	return *engine.engine;
}

void WebEngine::detach(WebPage& page)
{
	std::vector<WebPage*>& pages = state().engine->m_pages;
	pages.erase(std::remove(pages.begin(), pages.end(), &page), pages.end());
	if (pages.empty() && state().pumping == 0)
		end();
}

void WebEngine::followApplication()
{
	Application* application = Application::shared();
	std::unique_ptr<DisplayLink>& link = state().link;
	if (application && (!link || !link->valid()))
		link = application->createDisplayLink(&WebPage::pump);
}

void WebEngine::release(_WebKitWebView* view, wpe_view_backend* backend)
{
	state().releasedViews.emplace_back(view, backend);
}

void WebEngine::releaseViews()
{
	const WebLibrary& web = webLibrary();
	const auto views = std::move(state().releasedViews);
	state().releasedViews.clear();
	for (const auto& [view, backend] : views)
	{
		// The process would only end once its scripts let it, and a script answer it owes would
		// keep the view, and so the whole engine, until then.
		web.webkit_web_view_terminate_web_process(view);
		// The view frees its own part before its backend, whose end may still report a frame shown
		// to that part: the backend reports to no one from here on.
		web.wpe_view_backend_set_backend_client(backend, nullptr, nullptr);
		web.g_object_unref(view);
	}
}

bool WebEngine::anySettling()
{
	const std::unique_ptr<WebEngine>& engine = state().engine;
	return engine && std::any_of(engine->m_pages.begin(), engine->m_pages.end(), [](const WebPage* page) { return page->settling(); });
}

void WebEngine::pump()
{
	EngineState& engine = state();
	servePages();
	if (webLibraryLoaded())
		iterate(webLibrary(), WebPage::PUMP_ITERATIONS, std::chrono::microseconds(WebPage::PUMP_BUDGET_MICROSECONDS));
	if (engine.pumping == 0 && engine.engine && engine.engine->m_pages.empty())
		end();
}

void WebEngine::end()
{
	EngineState& engine = state();
	// No page is left to hear anything: the main context runs nothing of the owners'.
	if (webLibraryLoaded() && !iterate(webLibrary(), std::numeric_limits<int>::max(), END_PATIENCE))
		return;
	engine.engine.reset();
	// The context lets its network process go in the next iteration; without one the process would
	// wait for the next page.
	if (webLibraryLoaded())
		iterate(webLibrary(), std::numeric_limits<int>::max(), END_PATIENCE);
	// A web process that the engine gave up on of its own while it was starting (one it had started
	// ahead for a navigation, say) is never told to end and would wait for the program's end.
	for (const ChildProcess& child : childProcesses())
		if (child.name == WEB_PROCESS_NAME)
			kill(child.pid, SIGKILL);
	if (engine.link)
		engine.link->invalidate();
}

void WebEngine::servePages()
{
	// A report may destroy any page, and the engine with the last: each is looked for again.
	const std::unique_ptr<WebEngine>& engine = state().engine;
	if (!engine)
		return;
	const std::vector<WebPage*> pages = engine->m_pages;
	for (WebPage* page : pages)
	{
		if (!engine || std::find(engine->m_pages.begin(), engine->m_pages.end(), page) == engine->m_pages.end())
			continue;
		page->completeFrame();
		page->deliverDeferred();
	}
}

bool WebEngine::iterate(const WebLibrary& web, int iterations, std::chrono::microseconds budget)
{
	int& pumping = state().pumping;
	const auto start = std::chrono::steady_clock::now();
	for (int i = 0; i < iterations && std::chrono::steady_clock::now() - start < budget; ++i)
	{
		++pumping;
		const bool dispatched = web.g_main_context_iteration(nullptr, FALSE);
		--pumping;
		// Only the outermost iteration sees everything that was ready run: an inner one cannot
		// dispatch what the outer one is dispatching.
		if (!dispatched)
		{
			if (pumping == 0)
				releaseViews();
			return true;
		}
	}
	return false;
}

} // platform
