#include "sdl/SdlDisplayWatch.h"
#include "sdl/SdlLibrary.h"
#include "VirtualXServer.h"
#include <gtest/gtest.h>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <thread>
#include <unistd.h>

using platform::SdlDisplayWatch;

namespace
{

// What the child below ends with when a step before the end of the server fails.
constexpr int EXIT_NO_WINDOW = 2;
constexpr int EXIT_CLOSED_TOO_EARLY = 3;

// A window on a server that then ends, watched with the grace given; the server is ended once the
// watch is made. Ends the process when a step before the end of the server fails.
void endTheServerUnderAWatchedWindow(std::chrono::milliseconds grace, void (*then)(const SdlDisplayWatch&))
{
	VirtualXServer server("320x240x24");
	setenv("DISPLAY", server.display().c_str(), 1);
	setenv("SDL_VIDEODRIVER", "x11", 1);
	const platform::SdlLibrary& sdl = platform::sdl();
	SDL_Window* window = server.display().empty() || sdl.SDL_Init(SDL_INIT_VIDEO) != 0 ? nullptr :
		sdl.SDL_CreateWindow("watch", 0, 0, 320, 240, 0);
	if (!window)
		std::_Exit(EXIT_NO_WINDOW);
	SdlDisplayWatch watch(window, grace);
	if (watch.closed())
		std::_Exit(EXIT_CLOSED_TOO_EARLY);
	server.end();
	then(watch);
}

// Looks until the watch reads the end, however long the machine takes to close the server's
// connections; a grace that no machine reaches keeps the watch from ending the process first.
[[noreturn]] void seeTheServerEnd()
{
	endTheServerUnderAWatchedWindow(std::chrono::hours(24), [](const SdlDisplayWatch& watch) {
		while (!watch.closed())
			std::this_thread::sleep_for(std::chrono::milliseconds(10));
		std::fputs("closed\n", stderr);
		std::_Exit(0);
	});
	std::_Exit(EXIT_NO_WINDOW);
}

// The main thread stuck for good once the server ends, where no loop can see it: only the watch
// ends the process.
[[noreturn]] void stayStuckAfterTheServerEnd()
{
	endTheServerUnderAWatchedWindow(SdlDisplayWatch::GRACE, [](const SdlDisplayWatch&) {
		for (;;)
			pause();
	});
	std::_Exit(EXIT_NO_WINDOW);
}

} // namespace

// The watch reads the end of the display server, and when the application does not end within
// the grace (its main thread stuck in a swap that met the end first), it ends the process with
// its exit code, not a signal.
TEST(SdlDisplayWatchDeathTest, AServerThatEndsIsSeenAndAStuckProcessEnded)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(seeTheServerEnd(), ::testing::ExitedWithCode(0), "closed\n");
	EXPECT_EXIT(stayStuckAfterTheServerEnd(), ::testing::ExitedWithCode(SdlDisplayWatch::EXIT_DISPLAY_GONE), "it is ended");
}
