#include <framework/AppController.h>
#include <lang/LargePageHeap.h>
#include <platform/Application.h>
#include <cstdio>
#include <stdexcept>

namespace framework
{

// Exit code of a command line that cannot be understood or followed (an input script or a data
// directory that cannot be opened, a file given as the documents directory) and of a platform
// that cannot start.
static const int EXIT_USAGE = 2;

// The heap grown in large pages before anything else: what the GL's start and the first screen's
// textures take on Mesa's software renderer (about 8 MiB for its compiler and state, 9 MiB of
// textures), in bytes.
static const size_t START_HEAP_BYTES = size_t(20) << 20;

int runApplication(int argc, char** argv, const std::string& name)
{
	lang::LargePageHeap::reserve(START_HEAP_BYTES);
	platform::LaunchOptions options;
	try
	{
		options = platform::LaunchOptions::parse(argc, argv);
	}
	catch (const std::invalid_argument& e)
	{
		std::fprintf(stderr, "%s (--help lists the options)\n", e.what());
		return EXIT_USAGE;
	}
	options.name = name;
	if (options.help)
	{
		std::fputs(platform::LaunchOptions::usage(options.program).c_str(), stdout);
		return 0;
	}
	std::unique_ptr<platform::Application> application;
	try
	{
		options.requireDataDirectory();
		options.requireDocumentsDirectory();
		application = platform::Application::create(options);
	}
	catch (const std::exception& e)
	{
		std::fprintf(stderr, "%s\n", e.what());
		return EXIT_USAGE;
	}
	AppController controller(*application);
	try
	{
		return application->run(controller);
	}
	catch (...)
	{
		return controller.terminateAfterException();
	}
}

} // framework
