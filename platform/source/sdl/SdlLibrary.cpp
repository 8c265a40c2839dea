/*
 * Opens the SDL library by name and fills each pointer named in the function list macro. A
 * function-local static does this once per process, on the first call to sdl().
 */
#include "SdlLibrary.h"
#include "../SharedLibrary.h"

namespace platform {

namespace {

SdlLibrary loadSdl()
{
	const SharedLibrary library("libSDL2-2.0.so.0");
	SdlLibrary functions;
#define PLATFORM_SDL_LOAD(name) library.load(functions.name, #name);
	PLATFORM_SDL_FUNCTIONS(PLATFORM_SDL_LOAD)
#undef PLATFORM_SDL_LOAD
	return functions;
}

} // namespace

const SdlLibrary& sdl()
{
	static const SdlLibrary functions = loadSdl();
	return functions;
}

} // platform
