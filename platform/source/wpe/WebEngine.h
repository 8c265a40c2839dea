#ifndef PLATFORM_WEBENGINE_H
#define PLATFORM_WEBENGINE_H

#include <string>
#include <vector>

struct _WebKitWebContext;
struct _WebKitWebView;

namespace platform {

class WebPage;
struct WebLibrary;

// The web engine shared by the live web pages: its context, which owns the web and network
// processes. Made for the first page and destroyed with the last, which ends the processes; held
// by no one else.
class WebEngine
{
public:
	// The engine of a new page, started when no page lives.
	static WebEngine& attach(WebPage& page);
	// The last page to go ends the engine.
	static void detach(WebPage& page);
	// Gives up the page's view; released at once, or after the current iteration when the engine's
	// main context is being pumped, since the view may be emitting the signal that got here.
	static void release(_WebKitWebView* view);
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
	static void releaseViews();
	// The pages' own reports, and the pictures they let the engine send.
	static void servePages();
	// The main context's ready work, within the pump's bounds.
	static void iterate(const WebLibrary& web);

	std::vector<WebPage*> m_pages;
	_WebKitWebContext* m_context = nullptr;
	std::string m_fault;
};

} // platform

#endif
