#ifndef PLATFORM_URLOPENER_H
#define PLATFORM_URLOPENER_H

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class ChildEndWatch;

// Opens URLs in the desktop's preferred application: starts the desktop's link opener directly
// (never through a shell) with the URL as its one argument, and hears how each opener it started
// ends. Owned by the application. Going, it joins its watch of the openers and does not wait for
// those still running.
class UrlOpener
{
public:
	// The desktop's link opener, looked for along the search path; it comes with xdg-utils.
	static constexpr const char* PROGRAM = "xdg-open";
	// Called on the watch's thread as each opener started ends: failure is empty when it opened
	// the URL, else says why it did not. A UrlOpener must not be destroyed from within it.
	using Ended = std::function<void(const std::string& url, const std::string& failure)>;

	// searchPath lists the folders to look for the opener in as PATH does, and is the opener's
	// PATH; by default the process's own.
	explicit UrlOpener(Ended ended, std::string searchPath = processSearchPath());
	~UrlOpener();
	UrlOpener(const UrlOpener&) = delete;
	UrlOpener& operator=(const UrlOpener&) = delete;

	// False, with why in failure, when the URL is not acceptable or the opener cannot be started;
	// ended then hears nothing of it.
	bool open(const std::string& url, std::string& failure);
	// Whether the URL can go to the opener: not empty, not starting with '-' (an option), without
	// control characters.
	static bool acceptable(const std::string& url);
	static std::string processSearchPath();

private:
	// The opener's path along the search path; empty when it is in none of its folders.
	std::string findProgram() const;
	// The process's environment with the search path as PATH.
	std::vector<std::string> openerEnvironment() const;

	const Ended m_ended;
	const std::string m_searchPath;
	// After what the watch's thread calls: it goes first.
	std::unique_ptr<ChildEndWatch> m_watch;
};

} // platform

#endif
