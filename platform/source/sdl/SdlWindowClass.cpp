#include "SdlWindowClass.h"
#include "SdlLibrary.h"
#include "../SharedLibrary.h"
#include <SDL_syswm.h>
#include <X11/Xutil.h>

namespace platform {

void nameWindowClass(SDL_Window* window, const std::string& name)
{
	SDL_SysWMinfo info;
	SDL_VERSION(&info.version);
	if (!sdl().SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
		return;
	// The window system's library that SDL has loaded already for the window.
	static const SharedLibrary x11("libX11.so.6");
	decltype(&XSetClassHint) setClassHint = nullptr;
	x11.load(setClassHint, "XSetClassHint");
	// The hint's fields are not const, though nothing writes through them.
	std::string instance = name;
	std::string className = name;
	XClassHint hint{&instance[0], &className[0]};
	setClassHint(info.info.x11.display, info.info.x11.window, &hint);
}

} // platform
