#ifndef PLATFORM_WEBPAGE_H
#define PLATFORM_WEBPAGE_H

#include <platform/Touch.h>
#include <platform/WebPageDelegate.h>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct _WebKitWebView;

namespace platform {

class WebEngine;

// A web page rendered off screen by the system's web engine, its pictures copied into frame() for
// the owner to draw; owned by its creator, main thread only. The engine (its library, its web and
// network processes) starts with the first page that lives and ends with the last, and outlives
// every page: a page may go at any moment, also from the exit handlers after main; its web
// process ends with it. Everything the engine does reaches the owner through pump(), which the
// shared application's display refresh calls while a page lives. An engine that cannot start
// makes every load fail with the reason.
class WebPage
{
public:
	// One picture of the page: ARGB32 premultiplied, in memory B, G, R, A (cairo's
	// CAIRO_FORMAT_ARGB32 and GL's BGRA on this little-endian machine), rows stride bytes apart,
	// top row first. A page without a background of its own is transparent.
	struct Frame
	{
		int width = 0;
		int height = 0;
		int stride = 0;
		std::vector<uint8_t> pixels;
		// Counts the pictures so far; 0 before the first.
		uint64_t serial = 0;
	};

	// At most this many of the main context's iterations, and no more after this long, in one pump
	// (microseconds).
	static constexpr int PUMP_ITERATIONS = 64;
	static constexpr int64_t PUMP_BUDGET_MICROSECONDS = 4000;
	// The most pixels a point a page is drawn at.
	static constexpr float MAX_SCALE = 8;

	// A page laid out at width × height points (each at least 1) that reports to delegate, its
	// pictures drawn at scale pixels a point (1 to MAX_SCALE; 1 for anything else).
	WebPage(int width, int height, WebPageDelegate& delegate, float scale = 1);
	// No call to the delegate and no script answer comes after this.
	~WebPage();
	WebPage(const WebPage&) = delete;
	WebPage& operator=(const WebPage&) = delete;

	// Starts loading url once the delegate's shouldStartLoad allowed it (type Other); a refusal
	// ends the load without a report, and a load in progress is dropped without one.
	void loadUrl(const std::string& url);
	// Loads the current page again (also after its web process ended).
	void reload();
	// Runs script in the page; done gets its value as text, "" for undefined, null, an exception or
	// a page that went first. done is called from a later pump, never after the page is destroyed.
	void evaluateScript(const std::string& script, std::function<void(const std::string&)> done);
	// A finger on the page at (x, y) in page points, origin top left: it moves the pointer, and
	// presses and releases its first button as it begins and ends.
	void pointer(TouchPhase phase, float x, float y);

	// The page takes a new size in points (each side at least 1); the pictures after it have it.
	void resize(int width, int height);
	// Pixels a point of the pictures.
	float scale() const { return m_scale; }

	// Serial 0 and empty before the first picture.
	const Frame& frame() const { return m_frame; }
	// From a load's start until it finished or failed.
	bool loading() const { return m_loading; }
	// While a load is under way, a finished load that lays out something to show has not yet sent a
	// picture with anything in it (however long the machine takes to paint it; the page itself is
	// asked, since a page may show nothing), or a script's answer is still to come.
	bool settling() const;
	// Whether any live page is settling.
	static bool anySettling();
	// Counts the steps the loads that owners asked for have taken towards settling: the ask, the
	// engine's reports of the start, the commit and the finish or failure, and the first picture
	// with anything in it. A load a page began itself takes none, nor does a script's answer: what
	// waits for settling pages while they take steps does not wait for good on a page that loads
	// itself over and over, or whose scripts never answer.
	static uint64_t steps();

	// Runs what the engine has ready, without waiting and within the bounds above: the delegates'
	// calls and the script answers come from here. Does nothing before the first page.
	static void pump();

private:
	struct Surface;
	// The engine's signal handlers and the surface's export callback.
	struct Callbacks;
	friend class WebEngine;

	// A side of the page within the bounds, points.
	int side(int points) const;
	void createView();
	// Reports what the engine cannot: it comes at the next pump.
	void defer(std::function<void()> report);
	// A load that the engine, which could not start, fails.
	void failLater();
	void deliverDeferred();
	// Asks the page whether it lays out anything to show; the first picture is awaited unless not.
	void askWhetherAnythingShows();
	// A step of the load under way, counted when the owner asked for it.
	void step() const;
	// Lets the engine send the next picture; once a pump at most.
	void completeFrame();
	void dispatchPointer(uint32_t type, float x, float y, uint32_t button, uint32_t state, uint32_t modifiers);

	float m_scale;
	int m_width;
	int m_height;
	WebPageDelegate& m_delegate;
	WebEngine& m_engine;
	Frame m_frame;
	bool m_loading = false;
	// From loadUrl or reload until the engine starts that load.
	bool m_requested = false;
	// The load under way, or the last, is one the owner asked for.
	bool m_loadAsked = false;
	// Between a failure and the finish the engine sends after it.
	bool m_failing = false;
	bool m_frameOwed = false;
	bool m_pictureAwaited = false;
	// Whether a picture with anything in it has come since the owner asked for the load, or since
	// the engine reported one the page began itself; not since the engine reports its commit: the
	// reports and the pictures come by separate ways, and the new page's first picture may come
	// before that report. The page shown until the commit sends one in that time only when it
	// changes by itself.
	bool m_paintedSinceLoadBegan = false;
	// Counts the loads started, so that the answer about an older load's picture is not taken.
	uint64_t m_loadSerial = 0;
	int m_scriptsInFlight = 0;
	// Null when the engine could not start. The view owns the surface; the surface outlives the
	// page when the engine still holds the view.
	_WebKitWebView* m_view = nullptr;
	Surface* m_surface = nullptr;
	// Script answers in flight hold it weakly and are dropped once the page has gone.
	std::shared_ptr<WebPage*> m_alive;
	std::vector<std::function<void()>> m_deferred;
};

} // platform

#endif
