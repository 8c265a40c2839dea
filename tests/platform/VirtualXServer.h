#ifndef TESTS_PLATFORM_VIRTUALXSERVER_H
#define TESTS_PLATFORM_VIRTUALXSERVER_H

#include <csignal>
#include <string>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

// An X server of the test's own on a free display number, as xvfb-run starts one, with one screen
// of the geometry given ("width x height x depth", as Xvfb reads it). Owned by the test; ended by
// end() or on destruction, and then it closes its clients' connections and removes its files.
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
			execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", nullptr);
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

#endif
