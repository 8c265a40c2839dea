/*
 * Opens a URL by starting PROGRAM as a separate process and reports how it ended through the Ended
 * callback. open checks the URL and finds the program in the opener's own search path. It then
 * starts the program with posix_spawn, in an environment whose PATH is that same path. Finally it
 * hands the child to a ChildEndWatch, whose callback turns the wait status into failure text
 * through endFailure.
 */
#include <platform/UrlOpener.h>
#include "ChildEndWatch.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

// What the opener's exit statuses mean, as xdg-utils documents them, by status.
const char* const EXIT_MEANINGS[] = {
	"",
	"the opener did not understand its command line",
	"the file to open does not exist",
	"no program to open it was found",
	"the program that was to open it failed",
};

std::string endFailure(int status)
{
	const std::string program = UrlOpener::PROGRAM;
	if (WIFEXITED(status))
	{
		const int code = WEXITSTATUS(status);
		if (code == 0)
			return "";
		// Statuses 1 to 4 have a meaning; any other nonzero one is reported by number alone.
		const bool known = code < static_cast<int>(sizeof EXIT_MEANINGS / sizeof EXIT_MEANINGS[0]);
		return program + " ended with exit status " + std::to_string(code) + (known ? std::string(": ") + EXIT_MEANINGS[code] : "");
	}
	if (WIFSIGNALED(status))
	{
		const char* name = strsignal(WTERMSIG(status));
		return program + " was ended by signal " + std::to_string(WTERMSIG(status)) + (name ? std::string(" (") + name + ")" : "");
	}
	return program + " ended with wait status " + std::to_string(status);
}

} // namespace

UrlOpener::UrlOpener(Ended ended, std::string searchPath) :
	m_ended(std::move(ended)),
	m_searchPath(std::move(searchPath)),
	m_watch(std::make_unique<ChildEndWatch>())
{
}

UrlOpener::~UrlOpener() = default;

std::string UrlOpener::processSearchPath()
{
	const char* path = std::getenv("PATH");
	return path ? path : "";
}

bool UrlOpener::acceptable(const std::string& url)
{
	// A leading '-' would be read as an option by the program, and control characters are refused;
	// the URL itself is not parsed.
	if (url.empty() || url[0] == '-')
		return false;
	for (unsigned char c : url)
		if (c < 0x20 || c == 0x7f)
			return false;
	return true;
}

// An empty folder of the search path is the working folder, as for PATH.
std::string UrlOpener::findProgram() const
{
	// start <= size lets a trailing colon, or an empty path, try the working folder:
	// "/usr/bin::/bin" tries /usr/bin, . and /bin in turn.
	for (size_t start = 0; start <= m_searchPath.size();)
	{
		size_t end = m_searchPath.find(':', start);
		if (end == std::string::npos)
			end = m_searchPath.size();
		const std::string folder = end > start ? m_searchPath.substr(start, end - start) : ".";
		const std::string candidate = folder + "/" + PROGRAM;
		if (access(candidate.c_str(), X_OK) == 0)
			return candidate;
		start = end + 1;
	}
	return "";
}

std::vector<std::string> UrlOpener::openerEnvironment() const
{
	std::vector<std::string> environment;
	for (char** variable = environ; *variable; ++variable)
		if (std::strncmp(*variable, "PATH=", 5) != 0)
			environment.push_back(*variable);
	// PATH is replaced, so the program runs with the same folders it was found in.
	environment.push_back("PATH=" + m_searchPath);
	return environment;
}

bool UrlOpener::open(const std::string& url, std::string& failure)
{
	if (!acceptable(url))
	{
		failure = "it is not a URL that can be handed to " + std::string(PROGRAM);
		return false;
	}
	const std::string program = findProgram();
	if (program.empty())
	{
		failure = std::string(PROGRAM) + " was not found in the folders of PATH (it comes with xdg-utils)";
		return false;
	}
	std::string name = PROGRAM;
	std::string argument = url;
	// posix_spawn takes non-const strings, so the name and URL are copied into writable buffers.
	char* const argv[] = {&name[0], &argument[0], nullptr};
	std::vector<std::string> environment = openerEnvironment();
	std::vector<char*> envp;
	for (std::string& variable : environment)
		envp.push_back(&variable[0]);
	envp.push_back(nullptr);
	pid_t child = 0;
	const int error = posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, envp.data());
	if (error != 0)
	{
		failure = program + " could not be started: " + std::strerror(error);
		return false;
	}
	std::string unwatched;
	// The URL is captured by value because the callback runs after open has returned.
	if (!m_watch->watch(child, [this, url](int status) { m_ended(url, endFailure(status)); }, unwatched))
		std::fprintf(stderr, "How %s ends for %s cannot be heard: %s\n", PROGRAM, url.c_str(), unwatched.c_str());
	return true;
}

} // platform
