#include <pf/Launcher.h>
#include <pf/LauncherImpl.h>
#include <lang/Debug.h>
#include <platform/Application.h>

namespace pf
{

Launcher::Launcher() :
	m_impl(new LauncherImpl)
{
}

Launcher::~Launcher()
{
}

bool Launcher::openURL(const lang::String& url)
{
	return m_impl->openURL(url);
}

// What cannot be opened is logged, and reported to the game, by the application.
bool LauncherImpl::openURL(const lang::String& url)
{
	platform::Application* application = platform::Application::shared();
	if (!application)
	{
		lang::Debug::printf("Can't open the link %s: no application runs to open it\n", url.c_str());
		return false;
	}
	return application->openURL(std::string(url.c_str(), static_cast<size_t>(url.length())));
}

} // pf
