#ifndef PLATFORM_SDLLIBRARY_H
#define PLATFORM_SDLLIBRARY_H

#include <SDL.h>

// As SDL_syswm.h declares it. That header brings in the window systems' own headers and their
// macros, so only the file that reads the window system's handles includes it.
struct SDL_SysWMinfo;
extern "C" DECLSPEC SDL_bool SDLCALL SDL_GetWindowWMInfo(SDL_Window* window, SDL_SysWMinfo* info);

// Every SDL entry point the window backend calls.
#define PLATFORM_SDL_FUNCTIONS(X) \
	X(SDL_CreateWindow) X(SDL_DestroyWindow) X(SDL_DisableScreenSaver) X(SDL_EnableScreenSaver) \
	X(SDL_GL_CreateContext) X(SDL_GL_DeleteContext) X(SDL_GL_GetCurrentContext) X(SDL_GL_GetDrawableSize) \
	X(SDL_GL_MakeCurrent) X(SDL_GL_SetAttribute) X(SDL_GL_SetSwapInterval) X(SDL_GL_SwapWindow) \
	X(SDL_GetCurrentVideoDriver) X(SDL_GetError) X(SDL_GetPerformanceCounter) X(SDL_GetPerformanceFrequency) X(SDL_GetWindowID) \
	X(SDL_GetWindowSize) X(SDL_GetWindowWMInfo) X(SDL_Init) X(SDL_PollEvent) X(SDL_PushEvent) X(SDL_Quit) \
	X(SDL_SetHint) X(SDL_SetWindowTitle) X(SDL_ShowWindow) X(SDL_WaitEventTimeout)

namespace platform {

// The SDL entry points, taken from the library when a window is first asked for: a headless run
// loads neither SDL nor the sound, X11 and Wayland libraries it pulls in. A plain table of
// function pointers, filled once and then only read.
struct SdlLibrary
{
#define PLATFORM_SDL_MEMBER(name) decltype(&::name) name;
	PLATFORM_SDL_FUNCTIONS(PLATFORM_SDL_MEMBER)
#undef PLATFORM_SDL_MEMBER
};

// The table, loaded on first use; throws std::runtime_error naming the library and the reason
// when it or one of its entry points is missing (a later call tries again).
const SdlLibrary& sdl();

} // platform

#endif
