#include "PlayedGame.h"
#include <pf/WebViewImpl.h>
#include <platform/Directories.h>
#include <platform/HeadlessApplication.h>

namespace {

// The menu's News button, and the news page's link to more about the game.
const Point NEWS = {914, 47};
const char* const NEWS_LINK = "https://example.org/topple-towers";

// A headless application whose links cannot be opened: each fails later, from another thread, as a
// window's does when the desktop has no program for it.
class LinklessApplication : public platform::HeadlessApplication
{
public:
	explicit LinklessApplication(const platform::LaunchOptions& options) : HeadlessApplication(options) {}
	bool openURL(const std::string& url) override
	{
		std::thread([this, url] { urlNotOpened(url, "xdg-open ended with exit status 3: no program to open it was found"); }).join();
		return true;
	}
};

// Made before the game and released after it, in the world tests' own folders; without the game
// service, which would ask the player to sign in.
struct GameApplication
{
	LinklessApplication application{options()};

	static platform::LaunchOptions options()
	{
		platform::LaunchOptions options;
		options.headless = true;
		options.gameService = "off";
		options.documentsDirectory = platform::Directories::documents();
		options.libraryDirectory = platform::Directories::libraryPath();
		options.cachesDirectory = platform::Directories::caches();
		return options;
	}
};

/** The game played in an application, as the program plays it. */
class PlayedGameInApplication : public GameApplication, public PlayedGame
{
};

TEST_F(PlayedGameInApplication, TheApplicationShowsTheGamesName)
{
	EXPECT_EQ("Topple Towers", application.title());
}

// A link of the news page that cannot be opened is named in the log with why, and the player is
// told so over the menus, where the page, laid over the game's picture, leaves the notice in sight.
TEST_F(PlayedGameInApplication, ALinkOfTheNewsPageThatCannotBeOpenedIsNoticedBesideThePage)
{
	run("newsArea = nil createNelmaNews = world.createNelmaNews "
		"world.createNelmaNews = function(x, y, h, w) newsArea = { x = x, y = y, w = w, h = h } return createNelmaNews(x, y, h, w) end");
	tap(NEWS);
	ASSERT_EQ("news", text("world.game.state")) << log;
	ASSERT_TRUE(boolean("newsArea ~= nil"));

	// The page asks the game whether to follow the tapped link; the game has it opened outside.
	EXPECT_FALSE(game->gameLua()->m_webView->impl()->controller().shouldStartLoadWithRequest(
		lang::String(NEWS_LINK), pf::NMWebViewController::NAVIGATION_LINK_CLICKED));
	EXPECT_EQ("nil", text("world.game.notice"));
	record([this] { application.mainQueue().runPending(); });
	EXPECT_NE(std::string::npos, log.find(std::string("Can't open the link ") + NEWS_LINK + ": xdg-open ended with exit status 3")) << log;
	ASSERT_EQ("LINK_NOT_OPENED", text("world.game.notice and world.game.notice.key")) << log;

	// The panel drawn right before the notice's text is the notice's.
	run("drawn = {} notice = nil drawRect = world.drawRect drawString = world.res.drawString "
		"world.drawRect = function(r, g, b, a, x1, y1, x2, y2, ...) drawn[#drawn + 1] = { x1 = x1, y1 = y1, x2 = x2, y2 = y2 } "
		"  return drawRect(r, g, b, a, x1, y1, x2, y2, ...) end "
		"world.res.drawString = function(set, key, ...) if key == 'LINK_NOT_OPENED' then notice = drawn[#drawn] end "
		"  return drawString(set, key, ...) end");
	record([this] { game->gameLua()->draw(); });
	run("world.drawRect = drawRect world.res.drawString = drawString");
	ASSERT_EQ("table", text("type(notice)")) << log;
	EXPECT_TRUE(boolean("notice.y2 <= newsArea.y or notice.y1 >= newsArea.y + newsArea.h "
		"or notice.x2 <= newsArea.x or notice.x1 >= newsArea.x + newsArea.w"))
		<< "the notice (" << text("notice.x1") << ", " << text("notice.y1") << ") to (" << text("notice.x2") << ", " << text("notice.y2")
		<< ") lies under the page at (" << text("newsArea.x") << ", " << text("newsArea.y") << ")";
}

} // namespace
