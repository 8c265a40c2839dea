/*
 * Resolves the per-user documents, library and caches directories and the bundle directory. Each
 * comes from an override set through a setter, or else is derived. The overrides and the program
 * path live in one process-wide State behind a mutex. A user path is the XDG base directory
 * followed by the program's file name, and the getters other than libraryPath and bundle create
 * it. create() builds missing parents recursively with mode 0700, and folderFault and writeFault
 * give an empty string when the path is usable, else a reason.
 */
#include <platform/Directories.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Name of the documents directory when the executable's name is unknown.
const char* const DEFAULT_NAME = "game2d";

struct State
{
	std::mutex mutex;
	std::string documents;
	std::string library;
	std::string caches;
	std::string bundle;
	std::string program;
};

State& state()
{
	// A function-local static, constructed on first use with thread-safe initialisation.
	static State s;
	return s;
}

std::string withoutTrailingSlash(std::string path)
{
	// Stops at one character so "/" stays "/"; "/a//" becomes "/a".
	while (path.size() > 1 && path.back() == '/')
		path.pop_back();
	return path;
}

std::string executablePath(const std::string& program)
{
	char buffer[4096];
	// readlink does not NUL-terminate, so the returned length builds the string; on failure the
	// path given through setProgram is used as it stands.
	const ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
	if (n > 0)
		return std::string(buffer, static_cast<size_t>(n));
	return program;
}

std::string parentOf(const std::string& path)
{
	const size_t slash = path.find_last_of('/');
	if (slash == std::string::npos)
		return ".";
	// Examples: "/a" gives "/", "a/b" gives "a", and "name" gives ".".
	return slash == 0 ? "/" : path.substr(0, slash);
}

std::string programName(const std::string& program)
{
	const size_t slash = program.find_last_of('/');
	const std::string name = slash == std::string::npos ? program : program.substr(slash + 1);
	// A path ending in '/' leaves an empty name, which falls back to DEFAULT_NAME.
	return name.empty() ? DEFAULT_NAME : name;
}

// An XDG base directory: the variable when it holds an absolute path, else the fallback under
// the home directory.
std::string userHome(const char* variable, const char* fallback)
{
	const char* xdg = std::getenv(variable);
	if (xdg && xdg[0] == '/')
		return xdg;
	const char* home = std::getenv("HOME");
	// An unset or empty HOME gives, for the caches, "/tmp/.cache".
	return std::string(home && home[0] ? home : "/tmp") + fallback;
}

// The overriding path, or the application's directory under the XDG base.
std::string userPath(const std::string State::*field, const char* variable, const char* fallback)
{
	State& s = state();
	std::lock_guard<std::mutex> lock(s.mutex);
	// Example: XDG_DATA_HOME unset, HOME=/home/u, program "/opt/g/run" gives
	// "/home/u/.local/share/run".
	return (s.*field).empty() ? userHome(variable, fallback) + "/" + programName(s.program) : s.*field;
}

// userPath, created.
std::string userDirectory(const std::string State::*field, const char* variable, const char* fallback)
{
	// The directory is made after userPath has released the lock; a failed create is ignored and
	// the path is still returned.
	const std::string path = userPath(field, variable, fallback);
	Directories::create(path);
	return path;
}

void setPath(std::string State::*field, const std::string& path)
{
	State& s = state();
	std::lock_guard<std::mutex> lock(s.mutex);
	s.*field = withoutTrailingSlash(path);
}

} // namespace

std::string Directories::documents()
{
	return userDirectory(&State::documents, "XDG_DATA_HOME", "/.local/share");
}

std::string Directories::library()
{
	// libraryPath resolves the same path without creating it.
	const std::string path = libraryPath();
	create(path);
	return path;
}

std::string Directories::libraryPath()
{
	return userPath(&State::library, "XDG_STATE_HOME", "/.local/state");
}

std::string Directories::caches()
{
	return userDirectory(&State::caches, "XDG_CACHE_HOME", "/.cache");
}

std::string Directories::bundle()
{
	State& s = state();
	std::lock_guard<std::mutex> lock(s.mutex);
	// With no override, the directory holding the running executable.
	return s.bundle.empty() ? parentOf(executablePath(s.program)) : s.bundle;
}

void Directories::setDocuments(const std::string& path)
{
	setPath(&State::documents, path);
}

void Directories::setLibrary(const std::string& path)
{
	setPath(&State::library, path);
}

void Directories::setCaches(const std::string& path)
{
	setPath(&State::caches, path);
}

void Directories::setBundle(const std::string& path)
{
	setPath(&State::bundle, path);
}

void Directories::setProgram(const std::string& executablePath)
{
	State& s = state();
	std::lock_guard<std::mutex> lock(s.mutex);
	s.program = executablePath;
}

bool Directories::create(const std::string& path)
{
	if (path.empty())
	{
		// Sets errno so callers can report this like the system failures below.
		errno = ENOENT;
		return false;
	}
	struct stat info;
	if (stat(path.c_str(), &info) == 0)
	{
		if (S_ISDIR(info.st_mode))
			return true;
		errno = ENOTDIR;
		return false;
	}
	const std::string parent = parentOf(path);
	// The recursion ends at "/" (its own parent) or "." (a relative path's top).
	if (parent != path && parent != "." && !create(parent))
		return false;
	// EEXIST is accepted because the directory may appear between the stat and the mkdir.
	return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

std::string Directories::folderFault(const std::string& path)
{
	const int folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (folder >= 0)
	{
		::close(folder);
		return "";
	}
	const int error = errno;
	// An empty string means the directory opened.
	return std::string(error == ENOENT ? "is missing: " : "cannot be opened: ") + std::strerror(error);
}

std::string Directories::writeFault(const std::string& path)
{
	// Judged with the process's effective rights, as the making of a file is.
	if (faccessat(AT_FDCWD, path.c_str(), W_OK | X_OK, AT_EACCESS) == 0)
		return "";
	return std::strerror(errno);
}

} // platform
