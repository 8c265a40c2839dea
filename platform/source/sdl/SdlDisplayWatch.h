#ifndef PLATFORM_SDLDISPLAYWATCH_H
#define PLATFORM_SDLDISPLAYWATCH_H

#include <SDL.h>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform {

// Watches the connection to the display server that shows an SDL window. A server that goes away
// does not always make the window system's library end the program: the application asks
// closed() before it draws and ends itself. A swap that met the end first can spin in the GL
// library for good, so a thread of the watch ends the process when the application has not ended
// within its grace (GRACE unless given) of the end, also while the window and its connection are
// being closed. X11 connections are watched, others never read as closed. Owned by the application of the window;
// it reads the window only when made.
class SdlDisplayWatch
{
public:
	// Exit code of a process that the watch ends.
	static constexpr int EXIT_DISPLAY_GONE = 1;
	// How long the application has to end by itself once its display is gone.
	static constexpr std::chrono::seconds GRACE{3};

	explicit SdlDisplayWatch(SDL_Window* window, std::chrono::milliseconds grace = GRACE);
	~SdlDisplayWatch();

	// True once the server has hung up; costs one poll of the connection's socket.
	bool closed() const;

private:
	// Between two looks of the watch thread.
	static constexpr std::chrono::milliseconds INTERVAL{100};

	// The connection's socket, -1 when not watched.
	int m_socket = -1;
	const std::chrono::milliseconds m_grace;
	std::mutex m_mutex;
	std::condition_variable m_stop;
	bool m_stopping = false;
	std::thread m_thread;

	void watch();

	SdlDisplayWatch(const SdlDisplayWatch&) = delete;
	SdlDisplayWatch& operator=(const SdlDisplayWatch&) = delete;
};

} // platform

#endif
