#ifndef TESTS_PLATFORM_VIRTUALXSERVER_H
#define TESTS_PLATFORM_VIRTUALXSERVER_H

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

// An X server of the test's own on a free display number, as xvfb-run starts one, with one screen
// of the geometry given ("width x height x depth", as Xvfb reads it). It serves one client after
// another: it does not reset when its last client leaves, which refuses the next one meanwhile.
// Owned by the test; ended by end() or on destruction, and then it closes its clients'
// connections and removes its files.
class VirtualXServer
{
public:
	explicit VirtualXServer(const std::string& screen)
	{
		int told[2];
		if (pipe(told) != 0)
			return;
		m_server = fork();
		if (m_server == 0)
		{
			close(told[0]);
			const int quiet = open("/dev/null", O_WRONLY);
			dup2(quiet, STDOUT_FILENO);
			dup2(quiet, STDERR_FILENO);
			const std::string fd = std::to_string(told[1]);
			execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset", nullptr);
			_exit(127);
		}
		close(told[1]);
		char c = 0;
		std::string number;
		while (read(told[0], &c, 1) == 1 && c != '\n')
			number += c;
		close(told[0]);
		if (!number.empty())
			m_display = ":" + number;
	}
	~VirtualXServer() { end(); }
	VirtualXServer(const VirtualXServer&) = delete;
	VirtualXServer& operator=(const VirtualXServer&) = delete;

	// Empty when the server did not start.
	const std::string& display() const { return m_display; }

	void end()
	{
		if (m_server <= 0)
			return;
		kill(m_server, SIGTERM);
		waitpid(m_server, nullptr, 0);
		m_server = -1;
	}

private:
	pid_t m_server = -1;
	std::string m_display;
};

// The body of a death test that draws in windows: the process takes an X server of its own, with
// one screen of the geometry given, as its display for SDL's X11 driver, runs the check on it and
// ends with 0 when the check holds, 1 when it does not or the server does not start.
[[noreturn]] inline void exitAfterCheckOnOwnXServer(const std::string& screen, const std::function<bool(const std::string& display)>& check)
{
	VirtualXServer server(screen);
	if (server.display().empty())
	{
		std::fputs("no X server\n", stderr);
		std::_Exit(1);
	}
	setenv("DISPLAY", server.display().c_str(), 1);
	setenv("SDL_VIDEODRIVER", "x11", 1);
	const bool held = check(server.display());
	server.end();
	// Past the sanitizers' report at exit, which would fault the window system's libraries for
	// what they keep to the end.
	std::_Exit(held ? 0 : 1);
}

#endif
