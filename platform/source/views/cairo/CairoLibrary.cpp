#include "CairoLibrary.h"
#include "../../SharedLibrary.h"

namespace platform {

namespace {

CairoLibrary loadCairo()
{
	// Pango's cairo binding depends on pango, cairo and GLib's object library: their entry points
	// are found through it.
	const SharedLibrary library("libpangocairo-1.0.so.0");
	CairoLibrary functions;
#define PLATFORM_CAIRO_LOAD(name) library.load(functions.name, #name);
	PLATFORM_CAIRO_FUNCTIONS(PLATFORM_CAIRO_LOAD)
#undef PLATFORM_CAIRO_LOAD
	return functions;
}

} // namespace

const CairoLibrary& cairo()
{
	static const CairoLibrary functions = loadCairo();
	return functions;
}

} // platform
