#ifndef PLATFORM_WEBENGINE_H
#define PLATFORM_WEBENGINE_H

#include <chrono>
#include <string>
#include <vector>

struct _WebKitWebContext;
struct _WebKitWebView;
struct wpe_view_backend;

namespace platform {

class WebPage;
struct WebLibrary;

// The web engine shared by the live web pages: its context, which owns the web and network
// processes. Made for the first page and destroyed once the last has gone and the pages' views
// with it, which ends the processes; held by no one else. The engine outlives every page: its
// process-wide state is never destroyed, so a page released by another object's destruction at
// exit still finds it.
class WebEngine
{
public:
	// The engine of a new page, started when no page lives.
	static WebEngine& attach(WebPage& page);
	// The last page to go ends the engine, at once or, from inside a pump, once it returns.
	static void detach(WebPage& page);
	// Gives up the page's view, whose signals no longer reach the page. Its web process is ended and
	// the view freed once the engine's main context has run everything it had ready: a process
	// still launching is otherwise dropped by the engine half launched, and waits for the program's
	// end.
	static void release(_WebKitWebView* view, wpe_view_backend* backend);
	static void pump();
	// Whether a live page is settling (WebPage::settling).
	static bool anySettling();

	// Null when the engine could not start; fault() says why.
	_WebKitWebContext* context() const { return m_context; }
	const std::string& fault() const { return m_fault; }

	~WebEngine();

private:
	WebEngine();
	// The pump runs on every display refresh of the shared application, if there is one.
	static void followApplication();
	// The views given up, ended and freed; only while the main context has nothing ready.
	static void releaseViews();
	// The pages' own reports, and the pictures they let the engine send.
	static void servePages();
	// Runs the main context's ready work, at most iterations dispatches within budget; true when it
	// ran out of work, the views given up then being released.
	static bool iterate(const WebLibrary& web, int iterations, std::chrono::microseconds budget);
	// With no page left: the views given up and then the context go, and with them the processes;
	// a web process the engine gave up on of its own is ended. Unfinished while the main context
	// stays busy for longer than END_PATIENCE; the next pump goes on.
	static void end();

	std::vector<WebPage*> m_pages;
	_WebKitWebContext* m_context = nullptr;
	std::string m_fault;
};

} // platform

#endif
