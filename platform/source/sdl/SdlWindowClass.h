#ifndef PLATFORM_SDLWINDOWCLASS_H
#define PLATFORM_SDLWINDOWCLASS_H

#include <SDL.h>
#include <string>

namespace platform {

// Names the window's class (both its instance and its class name) to the window system, which
// task bars and docks name and group windows by; SDL names it after the executable. Only an X11
// window has one: another is left as it is. Call it before the window is first shown, when the
// desktop reads it.
void nameWindowClass(SDL_Window* window, const std::string& name);

} // platform

#endif
