#include "VirtualXServer.h"
#include <platform/Application.h>
#include <platform/LaunchOptions.h>
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>
// Last: the window system's headers define macros (None, Bool, Status) that others' names meet.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{

// A shown top-level window as the desktop reads it: its title and its class (instance and class
// names).
struct ShownWindow
{
	std::string title;
	std::string instance;
	std::string className;
};

// The top-level windows shown on the display, read through a connection of the reader's own.
std::vector<ShownWindow> shownWindows(const std::string& displayName)
{
	std::vector<ShownWindow> shown;
	Display* display = XOpenDisplay(displayName.c_str());
	if (!display)
		return shown;
	Window root = 0;
	Window parent = 0;
	Window* children = nullptr;
	unsigned int count = 0;
	XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
	for (unsigned int i = 0; i < count; ++i)
	{
		XWindowAttributes attributes;
		if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
			continue;
		ShownWindow window;
		char* title = nullptr;
		if (XFetchName(display, children[i], &title) && title)
			window.title = title;
		XFree(title);
		XClassHint hint{nullptr, nullptr};
		if (XGetClassHint(display, children[i], &hint))
		{
			window.instance = hint.res_name ? hint.res_name : "";
			window.className = hint.res_class ? hint.res_class : "";
			XFree(hint.res_name);
			XFree(hint.res_class);
		}
		shown.push_back(window);
	}
	XFree(children);
	XCloseDisplay(display);
	return shown;
}

// Whether an application launched with the name given, the program being ".../window-test",
// shows one window bearing the name expected as its title and class as soon as it is made; says
// what it shows when not.
bool showsItsName(const std::string& display, const std::string& name, const std::string& expected)
{
	platform::LaunchOptions options;
	options.program = "/nowhere/window-test";
	options.name = name;
	const std::unique_ptr<platform::Application> application = platform::Application::create(options);
	const std::vector<ShownWindow> shown = shownWindows(display);
	const bool named = shown.size() == 1 && shown[0].title == expected && shown[0].instance == expected
		&& shown[0].className == expected && application->title() == expected;
	if (!named)
	{
		std::fprintf(stderr, "named \"%s\": %zu windows shown; the application's title \"%s\"\n", name.c_str(),
			shown.size(), application->title().c_str());
		for (const ShownWindow& window : shown)
			std::fprintf(stderr, "\"%s\" (\"%s\" \"%s\")\n", window.title.c_str(), window.instance.c_str(), window.className.c_str());
	}
	return named;
}

} // namespace

// A desktop's task bar names a window by its title and groups windows by their class, from the
// moment the window is shown: the application's window bears the name the program gives it as
// both from its start, and the executable's file name where it gives none. Read from the display,
// on an X server of the test's own, in a process of its own, which takes the server as its display.
TEST(WindowNameDeathTest, TheWindowBearsTheApplicationsNameFromItsStart)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(exitAfterCheckOnOwnXServer("1024x768x24", [](const std::string& display) {
			return showsItsName(display, "Tall Test Window", "Tall Test Window") && showsItsName(display, "", "window-test");
		}),
		::testing::ExitedWithCode(0), "");
}
