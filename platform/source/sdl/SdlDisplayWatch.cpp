#include "SdlDisplayWatch.h"
#include "SdlLibrary.h"
#include <SDL_syswm.h>
#include <cstdio>
#include <poll.h>
#include <unistd.h>

namespace platform {

SdlDisplayWatch::SdlDisplayWatch(SDL_Window* window, std::chrono::milliseconds grace) : m_grace(grace)
{
	SDL_SysWMinfo info;
	SDL_VERSION(&info.version);
	if (!sdl().SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
		return;
	m_socket = ConnectionNumber(info.info.x11.display);
	m_thread = std::thread(&SdlDisplayWatch::watch, this);
}

SdlDisplayWatch::~SdlDisplayWatch()
{
	if (!m_thread.joinable())
		return;
	{
		std::lock_guard<std::mutex> lock(m_mutex);
		m_stopping = true;
	}
	m_stop.notify_all();
	m_thread.join();
}

bool SdlDisplayWatch::closed() const
{
	if (m_socket < 0)
		return false;
	// Nothing is read: the window system's library owns what the server sent.
	pollfd connection = {m_socket, POLLRDHUP, 0};
	return poll(&connection, 1, 0) == 1 && (connection.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

void SdlDisplayWatch::watch()
{
	std::unique_lock<std::mutex> lock(m_mutex);
	const auto stopping = [this] { return m_stopping; };
	while (!m_stop.wait_for(lock, INTERVAL, stopping))
	{
		if (!closed())
			continue;
		if (m_stop.wait_for(lock, m_grace, stopping))
			return;
		// The main thread is stuck: nothing may be torn down under it, so no exit handler runs.
		std::fputs("The display went away and the application did not end: it is ended\n", stderr);
		_exit(EXIT_DISPLAY_GONE);
	}
}

} // platform
