#include <platform/WebPage.h>
#include "WebEngine.h"
#include "WebLibrary.h"
#include <wayland-server-protocol.h>
#include <algorithm>
#include <chrono>
#include <cstring>

namespace platform {

namespace {

// The largest side of a picture the engine hands over, and of a page at its scale (pixels).
constexpr int MAX_SIDE = 8192;
constexpr uint32_t FIRST_BUTTON = 1;

// Milliseconds for the engine's input events, which only compare them.
uint32_t eventTime()
{
	using namespace std::chrono;
	return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

WebNavigationType navigationType(WebKitNavigationType type)
{
	switch (type)
	{
	case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED: return WebNavigationType::LinkClicked;
	case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED: return WebNavigationType::FormSubmitted;
	case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD: return WebNavigationType::BackForward;
	case WEBKIT_NAVIGATION_TYPE_RELOAD: return WebNavigationType::Reload;
	case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED: return WebNavigationType::FormResubmitted;
	default: return WebNavigationType::Other;
	}
}

const char* terminationReason(WebKitWebProcessTerminationReason reason)
{
	switch (reason)
	{
	case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT: return "The page's web process ran out of memory";
	case WEBKIT_WEB_PROCESS_TERMINATED_BY_API: return "The page's web process was ended";
	default: return "The page's web process crashed";
	}
}

// True when the page has a background, or an element or text of some size, that its picture will
// show; false when it lays out nothing. The body's own box is no measure: without a doctype it
// fills the page.
const char* const ANYTHING_SHOWS = "(function () {"
	"var root = document.documentElement, body = document.body;"
	"if (!root) return false;"
	"var coloured = function (e) { var s = getComputedStyle(e);"
	" return s.backgroundColor !== 'rgba(0, 0, 0, 0)' || s.backgroundImage !== 'none'; };"
	"var sized = function (e) { var r = e.getBoundingClientRect(); return r.width > 0 && r.height > 0; };"
	"if (coloured(root) || (body && coloured(body))) return true;"
	"if (!body) return false;"
	"var content = document.createRange(); content.selectNodeContents(body);"
	"return sized(content) || Array.prototype.some.call(body.getElementsByTagName('*'), sized);"
	"})()";

// WebPage::steps(), of all pages; main thread only.
uint64_t s_steps = 0;

// A script evaluation in flight: its answer goes to done while the page lives.
struct ScriptRequest
{
	std::weak_ptr<WebPage*> page;
	std::function<void(const std::string&)> done;
};

} // namespace

// The engine's side of the page's pictures: the exported view backend and the page that takes
// its pictures, null once the page has gone. Owned by the view, freed with it.
struct WebPage::Surface
{
	WebPage* page;
	wpe_view_backend_exportable_fdo* exportable = nullptr;
};

struct WebPage::Callbacks
{
	static void loadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data)
	{
		WebPage& page = *static_cast<WebPage*>(data);
		if (event == WEBKIT_LOAD_STARTED)
		{
			// A load the page began itself (a link, a script) is first heard of here.
			if (!page.m_requested)
				page.m_paintedSinceLoadBegan = false;
			page.m_loadAsked = page.m_requested;
			page.m_requested = false;
			page.m_loading = true;
			page.m_pictureAwaited = false;
			++page.m_loadSerial;
			page.step();
			page.m_delegate.didStartLoad();
		}
		else if (event == WEBKIT_LOAD_COMMITTED)
			page.step();
		else if (event == WEBKIT_LOAD_FINISHED)
		{
			// The engine ends every failed load with a finish too.
			const bool failed = page.m_failing;
			page.m_failing = false;
			if (failed || !page.m_loading)
				return;
			page.m_loading = false;
			page.step();
			// The page's picture may come before or after its finish, and on a loaded machine long after.
			if (!page.m_paintedSinceLoadBegan)
				page.askWhetherAnythingShows();
			page.m_delegate.didFinishLoad();
		}
	}

	// TRUE: the engine shows no error page, which would finish as a load of its own.
	static gboolean loadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, gpointer data)
	{
		WebPage& page = *static_cast<WebPage*>(data);
		page.m_failing = true;
		// A load that a newer one replaced: the newer one reports.
		if (error->domain == webLibrary().webkit_network_error_quark() && error->code == WEBKIT_NETWORK_ERROR_CANCELLED)
			return TRUE;
		if (!page.m_loading)
			return TRUE;
		page.m_loading = false;
		page.step();
		page.m_delegate.didFailLoad(error->message);
		return TRUE;
	}

	static gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data)
	{
		if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
			return FALSE;
		const WebLibrary& web = webLibrary();
		WebPage& page = *static_cast<WebPage*>(data);
		WebKitNavigationAction* action = web.webkit_navigation_policy_decision_get_navigation_action(
			reinterpret_cast<WebKitNavigationPolicyDecision*>(decision));
		const std::string url = web.webkit_uri_request_get_uri(web.webkit_navigation_action_get_request(action));
		const WebNavigationType navigation = navigationType(web.webkit_navigation_action_get_navigation_type(action));
		// The engine holds the decision through the call, which may destroy the page.
		const std::weak_ptr<WebPage*> alive = page.m_alive;
		const bool allowed = page.m_delegate.shouldStartLoad(url, navigation);
		if (!allowed || type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
			web.webkit_policy_decision_ignore(decision);
		else
			web.webkit_policy_decision_use(decision);
		// Refusing the load the owner asked for ends it, without a report.
		if (!allowed && !alive.expired() && page.m_requested)
			page.m_requested = page.m_loading = false;
		// There are no other windows: a link meant for a new one opens here.
		if (allowed && type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION && !alive.expired())
			page.loadUrl(url);
		return TRUE;
	}

	static void processTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data)
	{
		WebPage& page = *static_cast<WebPage*>(data);
		page.m_loading = page.m_pictureAwaited = false;
		page.m_delegate.didFailLoad(terminationReason(reason));
	}

	static void exportShmBuffer(void* data, wpe_fdo_shm_exported_buffer* buffer)
	{
		const WebLibrary& web = webLibrary();
		Surface& surface = *static_cast<Surface*>(data);
		WebPage* page = surface.page;
		const bool copied = page && copy(web, web.wpe_fdo_shm_exported_buffer_get_shm_buffer(buffer), page->m_frame);
		web.wpe_view_backend_exportable_fdo_dispatch_release_shm_exported_buffer(surface.exportable, buffer);
		if (!page)
			return;
		// The next picture may come after the next pump: one a display refresh.
		page->m_frameOwed = true;
		if (!copied)
			return;
		if (painted(page->m_frame) && !page->m_paintedSinceLoadBegan)
		{
			page->m_paintedSinceLoadBegan = true;
			page->step();
		}
		if (page->m_paintedSinceLoadBegan)
			page->m_pictureAwaited = false;
		page->m_delegate.frameChanged();
	}

	// Whether anything shows in the picture: the engine sends a clear one before the page is painted.
	static bool painted(const Frame& frame)
	{
		for (size_t i = 3; i < frame.pixels.size(); i += 4)
			if (frame.pixels[i])
				return true;
		return false;
	}

	// False when the buffer is not a picture of a size and layout that can be taken.
	static bool copy(const WebLibrary& web, wl_shm_buffer* buffer, Frame& frame)
	{
		if (!buffer)
			return false;
		const int32_t width = web.wl_shm_buffer_get_width(buffer);
		const int32_t height = web.wl_shm_buffer_get_height(buffer);
		const int32_t stride = web.wl_shm_buffer_get_stride(buffer);
		const uint32_t format = web.wl_shm_buffer_get_format(buffer);
		const bool opaque = format == WL_SHM_FORMAT_XRGB8888;
		if ((format != WL_SHM_FORMAT_ARGB8888 && !opaque) || width < 1 || height < 1 || width > MAX_SIDE ||
			height > MAX_SIDE || stride / 4 < width)
			return false;
		const size_t row = static_cast<size_t>(width) * 4;
		frame.width = width;
		frame.height = height;
		frame.stride = static_cast<int>(row);
		frame.pixels.resize(row * static_cast<size_t>(height));
		web.wl_shm_buffer_begin_access(buffer);
		const uint8_t* source = static_cast<const uint8_t*>(web.wl_shm_buffer_get_data(buffer));
		for (int32_t y = 0; y < height; ++y)
			std::memcpy(&frame.pixels[row * static_cast<size_t>(y)], source + static_cast<size_t>(stride) * y, row);
		web.wl_shm_buffer_end_access(buffer);
		if (opaque)
			for (size_t alpha = 3; alpha < frame.pixels.size(); alpha += 4)
				frame.pixels[alpha] = 0xff;
		++frame.serial;
		return true;
	}

	static void destroySurface(gpointer data)
	{
		Surface* surface = static_cast<Surface*>(data);
		webLibrary().wpe_view_backend_exportable_fdo_destroy(surface->exportable);
		delete surface;
	}

	static void scriptFinished(GObject* view, GAsyncResult* result, gpointer data)
	{
		const WebLibrary& web = webLibrary();
		const std::unique_ptr<ScriptRequest> request(static_cast<ScriptRequest*>(data));
		GError* error = nullptr;
		WebKitJavascriptResult* value = web.webkit_web_view_run_javascript_finish(reinterpret_cast<WebKitWebView*>(view), result, &error);
		std::string text;
		if (value)
		{
			JSCValue* js = web.webkit_javascript_result_get_js_value(value);
			if (!web.jsc_value_is_undefined(js) && !web.jsc_value_is_null(js))
			{
				char* string = web.jsc_value_to_string(js);
				text = string ? string : "";
				web.g_free(string);
			}
			web.webkit_javascript_result_unref(value);
		}
		else if (error)
			web.g_error_free(error);
		if (const std::shared_ptr<WebPage*> page = request->page.lock())
		{
			--(*page)->m_scriptsInFlight;
			request->done(text);
		}
	}
};

WebPage::WebPage(int width, int height, WebPageDelegate& delegate, float scale) :
	m_scale(scale >= 1 && scale <= MAX_SCALE ? scale : 1),
	m_width(side(width)),
	m_height(side(height)),
	m_delegate(delegate),
	m_engine(WebEngine::attach(*this)),
	m_alive(std::make_shared<WebPage*>(this))
{
	if (m_engine.context())
		createView();
}

WebPage::~WebPage()
{
	// The scripts' answers still to come, which ending the process brings, are dropped.
	m_alive.reset();
	if (m_view)
	{
		webLibrary().g_signal_handlers_disconnect_matched(m_view, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
		m_surface->page = nullptr;
		WebEngine::release(m_view, webLibrary().wpe_view_backend_exportable_fdo_get_view_backend(m_surface->exportable));
	}
	WebEngine::detach(*this);
}

void WebPage::createView()
{
	const WebLibrary& web = webLibrary();
	static const wpe_view_backend_exportable_fdo_client client = {nullptr, nullptr, &Callbacks::exportShmBuffer, nullptr, nullptr};
	m_surface = new Surface{this};
	m_surface->exportable = web.wpe_view_backend_exportable_fdo_create(&client, m_surface, m_width, m_height);
	wpe_view_backend* backend = web.wpe_view_backend_exportable_fdo_get_view_backend(m_surface->exportable);
	web.wpe_view_backend_add_activity_state(backend,
		wpe_view_activity_state_visible | wpe_view_activity_state_focused | wpe_view_activity_state_in_window);
	m_view = web.webkit_web_view_new_with_context(web.webkit_web_view_backend_new(backend, &Callbacks::destroySurface, m_surface),
		m_engine.context());
	// The engine hears the backend once the view has taken it.
	if (m_scale != 1)
		web.wpe_view_backend_dispatch_set_device_scale_factor(backend, m_scale);
	// The page's own background shows, and where it has none the game does.
	WebKitColor clear = {0, 0, 0, 0};
	web.webkit_web_view_set_background_color(m_view, &clear);
	const auto connect = [&](const char* signal, auto handler) {
		web.g_signal_connect_data(m_view, signal, reinterpret_cast<GCallback>(handler), this, nullptr, GConnectFlags(0));
	};
	connect("load-changed", &Callbacks::loadChanged);
	connect("load-failed", &Callbacks::loadFailed);
	connect("decide-policy", &Callbacks::decidePolicy);
	connect("web-process-terminated", &Callbacks::processTerminated);
}

void WebPage::loadUrl(const std::string& url)
{
	m_loading = m_requested = m_loadAsked = true;
	m_paintedSinceLoadBegan = false;
	step();
	if (m_view)
		webLibrary().webkit_web_view_load_uri(m_view, url.c_str());
	else
		failLater();
}

void WebPage::reload()
{
	m_loading = m_requested = m_loadAsked = true;
	m_paintedSinceLoadBegan = false;
	step();
	if (m_view)
		webLibrary().webkit_web_view_reload(m_view);
	else
		failLater();
}

void WebPage::evaluateScript(const std::string& script, std::function<void(const std::string&)> done)
{
	if (!m_view)
	{
		defer([done = std::move(done)] { done(""); });
		return;
	}
	++m_scriptsInFlight;
	webLibrary().webkit_web_view_run_javascript(m_view, script.c_str(), nullptr, &Callbacks::scriptFinished,
		new ScriptRequest{m_alive, std::move(done)});
}

void WebPage::resize(int width, int height)
{
	m_width = side(width);
	m_height = side(height);
	if (m_view)
	{
		const WebLibrary& web = webLibrary();
		web.wpe_view_backend_dispatch_set_size(web.wpe_view_backend_exportable_fdo_get_view_backend(m_surface->exportable),
			static_cast<uint32_t>(m_width), static_cast<uint32_t>(m_height));
	}
}

int WebPage::side(int points) const
{
	// Its pictures' sides stay within what a picture may have.
	return std::clamp(points, 1, static_cast<int>(MAX_SIDE / m_scale));
}

bool WebPage::settling() const
{
	return m_loading || m_scriptsInFlight > 0 || m_pictureAwaited;
}

void WebPage::askWhetherAnythingShows()
{
	m_pictureAwaited = true;
	evaluateScript(ANYTHING_SHOWS, [this, load = m_loadSerial](const std::string& answer) {
		if (load == m_loadSerial && answer != "true")
			m_pictureAwaited = false;
	});
}

bool WebPage::anySettling()
{
	return WebEngine::anySettling();
}

uint64_t WebPage::steps()
{
	return s_steps;
}

void WebPage::step() const
{
	if (m_loadAsked)
		++s_steps;
}

void WebPage::pointer(TouchPhase phase, float x, float y)
{
	if (!m_view)
		return;
	switch (phase)
	{
	case TouchPhase::Began:
		dispatchPointer(wpe_input_pointer_event_type_motion, x, y, 0, 0, 0);
		dispatchPointer(wpe_input_pointer_event_type_button, x, y, FIRST_BUTTON, 1, wpe_input_pointer_modifier_button1);
		break;
	case TouchPhase::Moved:
		dispatchPointer(wpe_input_pointer_event_type_motion, x, y, 0, 0, wpe_input_pointer_modifier_button1);
		break;
	case TouchPhase::Ended:
		dispatchPointer(wpe_input_pointer_event_type_motion, x, y, 0, 0, wpe_input_pointer_modifier_button1);
		dispatchPointer(wpe_input_pointer_event_type_button, x, y, FIRST_BUTTON, 0, 0);
		break;
	case TouchPhase::Cancelled:
		// Let go off the page, so that what the finger pressed is not clicked.
		dispatchPointer(wpe_input_pointer_event_type_motion, -1, -1, 0, 0, wpe_input_pointer_modifier_button1);
		dispatchPointer(wpe_input_pointer_event_type_button, -1, -1, FIRST_BUTTON, 0, 0);
		break;
	}
}

void WebPage::dispatchPointer(uint32_t type, float x, float y, uint32_t button, uint32_t state, uint32_t modifiers)
{
	const WebLibrary& web = webLibrary();
	// The engine takes the pointer in the pictures' pixels.
	wpe_input_pointer_event event = {static_cast<wpe_input_pointer_event_type>(type), eventTime(), static_cast<int>(x * m_scale),
		static_cast<int>(y * m_scale), button, state, modifiers};
	web.wpe_view_backend_dispatch_pointer_event(web.wpe_view_backend_exportable_fdo_get_view_backend(m_surface->exportable), &event);
}

void WebPage::pump()
{
	WebEngine::pump();
}

void WebPage::defer(std::function<void()> report)
{
	m_deferred.push_back(std::move(report));
}

void WebPage::failLater()
{
	defer([this] {
		m_loading = false;
		m_delegate.didFailLoad(m_engine.fault());
	});
}

void WebPage::deliverDeferred()
{
	const std::vector<std::function<void()>> reports = std::move(m_deferred);
	m_deferred.clear();
	const std::weak_ptr<WebPage*> alive = m_alive;
	for (const auto& report : reports)
	{
		report();
		if (alive.expired())
			return;
	}
}

void WebPage::completeFrame()
{
	if (!m_frameOwed)
		return;
	m_frameOwed = false;
	webLibrary().wpe_view_backend_exportable_fdo_dispatch_frame_complete(m_surface->exportable);
}

} // platform
