#ifndef PLATFORM_WEBLIBRARY_H
#define PLATFORM_WEBLIBRARY_H

#include <wpe/webkit.h>
#include <wpe/fdo.h>
#include <wpe/unstable/fdo-shm.h>
#include <wayland-server-core.h>

// Every entry point of the web engine and of the libraries under it that the web page calls, as
// (library, function). GObject's checked casts and signal macros are not used: they call into
// GObject from the headers.
#define PLATFORM_WEB_FUNCTIONS(X) \
	X(glib, g_error_free) X(glib, g_free) X(glib, g_main_context_iteration) \
	X(gobject, g_object_unref) X(gobject, g_signal_connect_data) X(gobject, g_signal_handlers_disconnect_matched) \
	X(wpe, wpe_loader_init) X(wpe, wpe_view_backend_add_activity_state) X(wpe, wpe_view_backend_dispatch_pointer_event) \
	X(wpe, wpe_view_backend_dispatch_set_device_scale_factor) X(wpe, wpe_view_backend_dispatch_set_size) X(wpe, wpe_view_backend_set_backend_client) \
	X(fdo, wpe_fdo_initialize_shm) X(fdo, wpe_fdo_shm_exported_buffer_get_shm_buffer) \
	X(fdo, wpe_view_backend_exportable_fdo_create) X(fdo, wpe_view_backend_exportable_fdo_destroy) \
	X(fdo, wpe_view_backend_exportable_fdo_dispatch_frame_complete) \
	X(fdo, wpe_view_backend_exportable_fdo_dispatch_release_shm_exported_buffer) \
	X(fdo, wpe_view_backend_exportable_fdo_get_view_backend) \
	X(wayland, wl_shm_buffer_begin_access) X(wayland, wl_shm_buffer_end_access) X(wayland, wl_shm_buffer_get_data) \
	X(wayland, wl_shm_buffer_get_format) X(wayland, wl_shm_buffer_get_height) X(wayland, wl_shm_buffer_get_stride) \
	X(wayland, wl_shm_buffer_get_width) \
	X(webkit, jsc_value_is_null) X(webkit, jsc_value_is_undefined) X(webkit, jsc_value_to_string) \
	X(webkit, webkit_javascript_result_get_js_value) X(webkit, webkit_javascript_result_unref) \
	X(webkit, webkit_navigation_action_get_navigation_type) X(webkit, webkit_navigation_action_get_request) \
	X(webkit, webkit_navigation_policy_decision_get_navigation_action) X(webkit, webkit_network_error_quark) \
	X(webkit, webkit_policy_decision_ignore) \
	X(webkit, webkit_policy_decision_use) X(webkit, webkit_uri_request_get_uri) \
	X(webkit, webkit_web_context_new_with_website_data_manager) X(webkit, webkit_web_view_backend_new) \
	X(webkit, webkit_web_view_load_uri) X(webkit, webkit_web_view_new_with_context) \
	X(webkit, webkit_web_view_reload) X(webkit, webkit_web_view_run_javascript) \
	X(webkit, webkit_web_view_run_javascript_finish) X(webkit, webkit_web_view_set_background_color) \
	X(webkit, webkit_web_view_terminate_web_process) \
	X(webkit, webkit_website_data_manager_new_ephemeral)

namespace platform {

// The web engine's entry points, taken from its libraries when the first web page is made: a run
// that shows no page loads neither the engine nor the hundred-odd libraries it pulls in. A plain
// table of function pointers, filled once and then only read.
struct WebLibrary
{
#define PLATFORM_WEB_MEMBER(library, name) decltype(&::name) name;
	PLATFORM_WEB_FUNCTIONS(PLATFORM_WEB_MEMBER)
#undef PLATFORM_WEB_MEMBER
};

// The table, loaded on first use; throws std::runtime_error naming the library and the reason
// when one of them or one of their entry points is missing (a later call tries again).
const WebLibrary& webLibrary();
// Whether webLibrary() has been loaded: the engine's main context has nothing to run before.
bool webLibraryLoaded();

} // platform

#endif
