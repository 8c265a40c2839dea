#include "WebEngine.h"
#include "WebLibrary.h"
#include <lang/Debug.h>
#include <platform/Application.h>
#include <platform/DisplayLink.h>
#include <platform/WebPage.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace platform {

namespace {

// The engine while a page lives.
std::unique_ptr<WebEngine> s_engine;
// Pumps on the shared application's display refreshes while the engine runs, and once after it
// ended. Invalidated, not destroyed, when it is no longer needed: that is inside its own tick.
std::unique_ptr<DisplayLink> s_link;
// How deep in iterations of the main context the program is (a report may pump again), and the
// views given up meanwhile.
int s_pumping = 0;
std::vector<_WebKitWebView*> s_releasedViews;

const char* const FDO_BACKEND = "libWPEBackend-fdo-1.0.so.1";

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
		// Settings in memory, not in dconf's files under the home folder; no accessibility bus,
		// whose address the engine would otherwise look for on the session bus, making the
		// folder for its socket under the home folder when there is no runtime folder and then
		// complaining that there is none. Read as the engine starts, and inherited by its web and
		// network processes.
		setenv("GSETTINGS_BACKEND", "memory", 1);
		setenv("WEBKIT_A11Y_BUS_ADDRESS", "", 1);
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
	if (!s_engine)
		s_engine.reset(new WebEngine);
	s_engine->m_pages.push_back(&page);
	followApplication();
	return *s_engine;
}

void WebEngine::detach(WebPage& page)
{
	std::vector<WebPage*>& pages = s_engine->m_pages;
	pages.erase(std::remove(pages.begin(), pages.end(), &page), pages.end());
	if (!pages.empty())
		return;
	s_engine.reset();
	// The context lets its network process go in the next iteration; without one the process
	// would wait for the next page.
	if (s_pumping == 0)
		pump();
}

void WebEngine::followApplication()
{
	Application* application = Application::shared();
	if (application && (!s_link || !s_link->valid()))
		s_link = application->createDisplayLink(&WebPage::pump);
}

void WebEngine::release(_WebKitWebView* view)
{
	if (s_pumping > 0)
		s_releasedViews.push_back(view);
	else
		webLibrary().g_object_unref(view);
}

void WebEngine::releaseViews()
{
	const std::vector<_WebKitWebView*> views = std::move(s_releasedViews);
	s_releasedViews.clear();
	for (_WebKitWebView* view : views)
		webLibrary().g_object_unref(view);
}

bool WebEngine::anySettling()
{
	return s_engine && std::any_of(s_engine->m_pages.begin(), s_engine->m_pages.end(), [](const WebPage* page) { return page->settling(); });
}

void WebEngine::pump()
{
	const bool ended = !s_engine;
	servePages();
	if (webLibraryLoaded())
		iterate(webLibrary());
	if (ended && !s_engine && s_link)
		s_link->invalidate();
}

void WebEngine::servePages()
{
	if (!s_engine)
		return;
	// A report may destroy any page, and the engine with the last: each is looked for again.
	const std::vector<WebPage*> pages = s_engine->m_pages;
	for (WebPage* page : pages)
	{
		if (!s_engine || std::find(s_engine->m_pages.begin(), s_engine->m_pages.end(), page) == s_engine->m_pages.end())
			continue;
		page->completeFrame();
		page->deliverDeferred();
	}
}

void WebEngine::iterate(const WebLibrary& web)
{
	const auto start = std::chrono::steady_clock::now();
	const auto budget = std::chrono::microseconds(WebPage::PUMP_BUDGET_MICROSECONDS);
	for (int i = 0; i < WebPage::PUMP_ITERATIONS && std::chrono::steady_clock::now() - start < budget; ++i)
	{
		++s_pumping;
		const bool dispatched = web.g_main_context_iteration(nullptr, FALSE);
		if (--s_pumping == 0)
			releaseViews();
		if (!dispatched)
			return;
	}
}

} // platform
