/*
 * Loads the web engine's libraries on first use and fills one table with every entry point that
 * PLATFORM_WEB_FUNCTIONS lists, each taken from the library named beside it.
 */
#include "WebLibrary.h"
#include "../SharedLibrary.h"
#include <atomic>

namespace platform {

namespace {

// Set only after every entry point is found, so a load that throws leaves it false.
std::atomic<bool> s_loaded{false};

WebLibrary loadWeb()
{
	// The engine first: it brings the others in, which are then found already loaded.
	const SharedLibrary webkit("libWPEWebKit-1.1.so.0");
	const SharedLibrary glib("libglib-2.0.so.0");
	const SharedLibrary gobject("libgobject-2.0.so.0");
	const SharedLibrary wpe("libwpe-1.0.so.1");
	const SharedLibrary fdo("libWPEBackend-fdo-1.0.so.1");
	const SharedLibrary wayland("libwayland-server.so.0");
	WebLibrary functions;
#define PLATFORM_WEB_LOAD(library, name) library.load(functions.name, #name);
	PLATFORM_WEB_FUNCTIONS(PLATFORM_WEB_LOAD)
#undef PLATFORM_WEB_LOAD
	s_loaded = true;
	return functions;
}

} // namespace

const WebLibrary& webLibrary()
{
	// A throw leaves this static uninitialised, so the next call loads again.
	static const WebLibrary functions = loadWeb();
	return functions;
}

bool webLibraryLoaded()
{
	return s_loaded;
}

} // platform
