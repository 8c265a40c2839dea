#include <world/GameLua.h>

#include <lang/Truncate.h>
#include <framework/App.h>
#include <climits>
#include <string>
#include <unistd.h>

namespace {

// The news page is recognised by its title, exactly.
const char* const NEWS_TITLE = "Nelma News [hjsdu]";

// An address with no scheme names a file of the game's data, which the page loads from the file
// system: the news page ships with the game.
lang::String addressOf(const lang::String& url, const framework::App& app)
{
	const std::string text(url.c_str(), static_cast<size_t>(url.length()));
	if (text.empty() || text.find("://") != std::string::npos)
		return url;
	const lang::String path = app.path(url);
	std::string absolute(path.c_str(), static_cast<size_t>(path.length()));
	char folder[PATH_MAX];
	if (absolute[0] != '/' && getcwd(folder, sizeof folder))
		absolute = std::string(folder) + "/" + absolute;
	const std::string address = "file://" + absolute;
	return lang::String(address.c_str(), static_cast<int>(address.size()));
}

} // namespace

// The web view takes its frame as origin x, origin y, then height and width, in this order.
void GameLua::createNelmaNews(float x, float y, float height, float width)
{
	if (m_newsView)
		return;
	m_newsView = new pf::WebView(lang::truncateTo<int>(x), lang::truncateTo<int>(y), lang::truncateTo<int>(height), lang::truncateTo<int>(width));
	m_newsView->setObserver(this);
}

// The loaded and shown flags are left as they are.
void GameLua::destroyNelmaNews()
{
	m_newsView = nullptr;
}

void GameLua::loadNelmaNewsContent(const lang::String& url)
{
	if (!m_newsView)
		return;
	setBoolean("nelmaNewsURLIsLoaded", false);
	m_newsView->loadUrl(addressOf(url, *m_app));
}

void GameLua::reloadNelmaNewsContent()
{
	if (!m_newsView)
		return;
	setBoolean("nelmaNewsURLIsLoaded", false);
	m_newsView->reload();
}

void GameLua::showNelmaNews()
{
	if (!m_newsView)
		return;
	m_newsView->show();
	setBoolean("nelmaNewsIsShown", true);
}

void GameLua::hideNelmaNews()
{
	if (!m_newsView)
		return;
	m_newsView->hide();
	setBoolean("nelmaNewsIsShown", false);
}

// Another page that loads is not the news page, so it counts as not loaded.
void GameLua::onUrlLoadCompleted(bool success, const lang::String& title, pf::WebView*)
{
	setBoolean("nelmaNewsURLIsLoaded", success && title == lang::String(NEWS_TITLE));
}

// Links tapped in the news page open outside the game.
bool GameLua::onLinkClicked(const lang::String&, pf::WebView*)
{
	return true;
}

void GameLua::linkNotOpened(const lang::String& url)
{
	guardScript("linkNotOpened", [&] { call("linkNotOpened", url); });
}
