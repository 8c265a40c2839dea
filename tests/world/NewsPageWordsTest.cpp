#include "lua/ScriptRunner.h"
#include <lua/LuaState.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cctype>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string fileText(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	std::ostringstream text;
	text << in.rdbuf();
	return text.str();
}

std::string lowered(std::string text)
{
	std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
	return text;
}

// The sentences a reader of the page reads: its body's text without the markup, white space
// folded, cut after each full stop, question or exclamation mark.
std::vector<std::string> sentences(const std::string& page)
{
	const size_t body = page.find("<body>");
	std::string text = std::regex_replace(page.substr(body == std::string::npos ? 0 : body), std::regex("<[^>]*>"), " ");
	text = std::regex_replace(text, std::regex("\\s+"), " ");
	std::vector<std::string> found;
	const std::regex sentence("[^.!?]+[.!?]");
	for (auto it = std::sregex_iterator(text.begin(), text.end(), sentence); it != std::sregex_iterator(); ++it)
		found.push_back(it->str());
	return found;
}

// Each of the game's achievements: its title and what it asks of the player.
std::vector<std::pair<std::string, std::string>> achievements()
{
	lua::LuaState state;
	runScript(state, fileText(SHIPPED_DATA_DIR "/scripts/gamecenter/ipad/achievements.lua").c_str());
	runScript(state, "listed = '' for _, a in pairs(achievements) do listed = listed .. a.title .. '\\t' .. a.unachievedText .. '\\n' end");
	std::vector<std::pair<std::string, std::string>> found;
	std::istringstream lines(state.globals().getString("listed").c_str());
	std::string title;
	std::string asks;
	while (std::getline(lines, title, '\t') && std::getline(lines, asks))
		found.emplace_back(title, asks);
	return found;
}

// The news page promises only what the game has: a sentence that speaks of achievements names
// them by their titles, and says of each what it asks in the achievement's own words.
TEST(NewsPageWords, AchievementsArePromisedAsTheyAreDefined)
{
	const std::vector<std::pair<std::string, std::string>> defined = achievements();
	ASSERT_FALSE(defined.empty());
	int spoken = 0;
	for (const std::string& sentence : sentences(fileText(SHIPPED_DATA_DIR "/news/news.html")))
	{
		const std::string words = lowered(sentence);
		int named = 0;
		for (const auto& [title, asks] : defined)
		{
			if (words.find(lowered(title)) == std::string::npos)
				continue;
			++named;
			EXPECT_NE(std::string::npos, words.find(lowered(asks))) << "\"" << sentence << "\" names " << title << " but not that it asks: " << asks;
		}
		if (words.find("achievement") != std::string::npos)
		{
			EXPECT_GT(named, 0) << "\"" << sentence << "\" speaks of an achievement the game does not have";
		}
		spoken += named;
	}
	EXPECT_GT(spoken, 0) << "the page names no achievement";
}

} // namespace
