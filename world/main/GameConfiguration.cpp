#include <world/GameApp.h>

#include <audio/openal/OpenALDeviceFactory.h>
#include <framework/OSInterface.h>
#include <gr/ogles/PreparedImages.h>
#include <io/IOException.h>
#include <io/PathName.h>
#include <pf/OrientationObserver.h>
#include <platform/BackgroundThreads.h>

namespace {

// The tablet's portrait screen in pixels, shown turned to landscape.
const int SCREEN_WIDTH = 768;
const int SCREEN_HEIGHT = 1024;
const int LANDSCAPE_RIGHT = 1;

// The data folder is the default data path's folder of that name or, failing that, the path
// itself (the game decides when it starts): the image and font folders of both that are there are
// prepared.
void prepareSheetsAndFonts(const lang::String& defaultDataPath)
{
	try
	{
		std::vector<std::string> folders;
		for (const lang::String& data : {io::PathName(defaultDataPath, GameApp::s_datapath).toString(), defaultDataPath})
			for (const lang::String* folder : {&GameApp::s_imagePath, &GameApp::s_fontPath})
				folders.push_back(io::PathName(data, *folder).toString().c_str());
		gr::PreparedImages::prepareFolders(folders, platform::BackgroundThreads::shared());
	}
	catch (const io::IOException&)
	{
		// A path too long to name: the start-up meets it and says so.
	}
}

} // namespace

namespace framework
{

void configure(App::Configuration& config, OSInterface& os)
{
	gCurrentOrientation = LANDSCAPE_RIGHT;
	config.width = SCREEN_WIDTH;
	config.height = SCREEN_HEIGHT;
	config.orientation = LANDSCAPE_RIGHT;
	config.fullscreen = true;
	GameApp::s_datapath = lang::String("data_ipad");
	GameApp::s_imagePath = lang::String("images");
	GameApp::s_fontPath = lang::String("fonts");
	GameApp::s_audioPath = lang::String("audio");
	GameApp::s_localizationPath = lang::String("localization");
	GameApp::s_levelPath = lang::String("levels");
	GameApp::s_scriptPath = lang::String("scripts");
	GameApp::s_deviceModel = lang::String("ipad");
	// The sound device opens, and the sheets' and fonts' images decode, on background threads
	// while the GL context starts: the start-up assets take them.
	platform::BackgroundThreads::shared().run([] { audio::OpenALDeviceFactory::openSystemDefaultAhead(); });
	prepareSheetsAndFonts(os.getDefaultDataPath());
}

App* init(OSInterface* os, gr::Context* context)
{
	return new GameApp(context, os);
}

} // framework
