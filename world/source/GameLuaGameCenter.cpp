/*
 * Connects the game-center service to the Lua script state. Script-facing methods forward requests
 * such as posting scores, unlocking achievements and loading score ranges to the attached
 * GameCenter, but only when one is attached. Posting and unlocking also need the script global
 * "gameCenterEnabled" to be true. The service's callbacks write results into the "achievements"
 * and "leaderboards" subtables of the global "gameCenter" table, set or clear their "loading"
 * flags, and call script functions. prepareGameCenter creates those subtables; until it has run,
 * gameCenterTable yields an unbound table and the callbacks leave the script state untouched.
 */
#include <world/GameLua.h>

#include <lang/Truncate.h>
#include <world/GameCenter.h>
#include <world/GameCenterRecords.h>
#include <world/ScriptTableKeys.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// True only for a key holding the boolean true; a missing key or a value of another type counts as
// false.
bool isTrue(const lua::LuaTable& table, const char* key)
{
	return table.isBoolean(key) && table.getBoolean(key);
}

// How far toward an achievement a script reports it, in percent: a number, kept within 0 to 100;
// anything else (an empty string, words) unlocks the achievement whole.
float reportedPercent(const lang::String& progress)
{
	const char* const text = progress.c_str();
	char* end = nullptr;
	const float percent = std::strtof(text, &end);
	// strtof must consume the whole text: "42" gives 42, while "42%" stops at '%' and so unlocks
	// whole; "inf" parses but fails isfinite; "-5" clamps to 0.
	if (end == text || *end != 0 || !std::isfinite(percent))
		return GameCenter::ACHIEVEMENT_EARNED;
	return std::min(std::max(percent, 0.0f), GameCenter::ACHIEVEMENT_EARNED);
}

} // namespace

GameLua::GameCenterRelease::~GameCenterRelease()
{
	// Detaches only when a service is attached; world is the GameLua whose service it releases.
	if (world->m_gameCenter)
		world->m_gameCenter->detachWorld();
}

lua::LuaTable GameLua::gameCenterTable(const char* key) const
{
	// Callers test isBound on the result to tell a missing table from a present one.
	if (!isTable("gameCenter") || !getTable("gameCenter").isTable(key))
		return lua::LuaTable();
	return getTable("gameCenter").getTable(key);
}

void GameLua::setGameCenter(GameCenter* gameCenter)
{
	m_gameCenter = gameCenter;
}

void GameLua::postHighscore(const lang::String& leaderboard, float score)
{
	if (m_gameCenter && isTrue(*this, "gameCenterEnabled"))
		m_gameCenter->postHighscore(leaderboard, score);
}

void GameLua::unlockAchievement(const lang::String& achievement, const lang::String& progress)
{
	// Unlocking needs an attached service, scripts that enabled it, and an achievement already
	// listed by setAchievementMetaData.
	if (!m_gameCenter || !isTrue(*this, "gameCenterEnabled"))
		return;
	const lua::LuaTable achievements = gameCenterTable("achievements");
	if (!achievements.isBound() || !achievements.isTable(achievement))
		return;
	const lua::LuaTable record = achievements.getTable(achievement);
	// Sends only when "completed" is present and false: a completed achievement, or one whose
	// status was never loaded, is not sent again.
	if (record.isBoolean("completed") && !record.getBoolean("completed"))
		m_gameCenter->unlockAchievement(achievement, reportedPercent(progress));
}

void GameLua::initGameCenter()
{
	if (m_gameCenter)
		m_gameCenter->init();
}

void GameLua::getLeaderboardScoresForRange(const lang::String& leaderboard, float first, float count)
{
	lua::LuaTable leaderboards = gameCenterTable("leaderboards");
	if (!m_gameCenter || !leaderboards.isBound() || !leaderboards.isTable(leaderboard))
		return;
	// The flag stays set until setLeaderboardScores for this leaderboard clears it; the script
	// passes floats, truncated here to int.
	leaderboards.getTable(leaderboard).setBoolean("loading", true);
	m_gameCenter->getLeaderboardScoresForRange(leaderboard, lang::truncateTo<int>(first), lang::truncateTo<int>(count));
}

void GameLua::showLeaderboards()
{
	if (m_gameCenter)
		m_gameCenter->showLeaderboards();
}

void GameLua::showAchievements()
{
	if (m_gameCenter)
		m_gameCenter->showAchievement();
}

void GameLua::prepareGameCenter(GameCenter* gameCenter, const lang::String& playerID, const lang::String& alias)
{
	m_gameCenter = gameCenter;
	// The table is installed before the loading requests, so their callbacks find both subtables;
	// the script is told last.
	setBoolean("gameCenterEnabled", true);
	lua::LuaTable table(state());
	table.setTable("achievements", lua::LuaTable(state()));
	table.setTable("leaderboards", lua::LuaTable(state()));
	table.setString("localPlayerID", playerID);
	table.setString("localPlayerAlias", alias);
	setTable("gameCenter", table);
	getLeaderboardCategories();
	getAchievements();
	callScript("enableGameCenter");
}

void GameLua::hideLoadingInitGameCenter()
{
	callScript("hideLoadingInitGameCenter");
}

void GameLua::removeGameCenter()
{
	setBoolean("gameCenterEnabled", false);
	setNumber("localPlayerID", 0);
	callScript("disableGameCenter");
}

void GameLua::removeSupport()
{
	setBoolean("gameCenterSupported", false);
	removeGameCenter();
}

void GameLua::stopMainMenuAnimation(const lang::String& screen)
{
	if (screen == lang::String("leaderboard"))
		callScript("hideLoadingLeaderboards");
	else if (screen == lang::String("achievement"))
		callScript("hideLoadingAchievements");
}

void GameLua::setLeaderboardCategories(lang::Hashtable<lang::String, lang::String>& categories)
{
	lua::LuaTable leaderboards = gameCenterTable("leaderboards");
	if (!leaderboards.isBound())
		return;
	// Each category gets a fresh record, replacing any earlier one and resetting "posted". Its top
	// entry (first 1, count 1) is then requested.
	leaderboards.setBoolean("loading", false);
	for (auto& category : categories)
	{
		lua::LuaTable record(state());
		record.setString("title", category.value);
		record.setBoolean("posted", false);
		leaderboards.setTable(category.key, record);
		getLeaderboardScoresForRange(category.key, 1, 1);
	}
}

void GameLua::setLeaderboardScores(lang::Array<ScoreData> scores, const lang::String& category, int range, int localRank, int localScore)
{
	lua::LuaTable leaderboards = gameCenterTable("leaderboards");
	if (!leaderboards.isBound() || !leaderboards.isTable(category))
		return;
	lua::LuaTable record = leaderboards.getTable(category);
	record.setNumber("range", static_cast<float>(range));
	record.setNumber("localRank", static_cast<float>(localRank));
	record.setNumber("localScore", static_cast<float>(localScore));
	record.setBoolean("loading", false);
	for (int i = 0; i < scores.size(); ++i)
	{
		const ScoreData& score = scores[i];
		lua::LuaTable entry(state());
		entry.setString("playerID", score.playerID);
		entry.setString("alias", score.alias);
		entry.setNumber("rank", static_cast<float>(score.rank));
		entry.setNumber("score", static_cast<float>(score.score));
		entry.setString("formattedValue", score.formattedValue);
		entry.setString("category", score.category);
		// Entries are keyed by rank, so scores sharing a rank overwrite each other, and older
		// ranks outside this batch are kept.
		record.setTable(score.rank, entry);
	}
	leaderboards.setTable(category, record);
	// The script redraws indicators only once it has marked the table "safeToRefresh".
	if (isTrue(getTable("gameCenter"), "safeToRefresh"))
		callScript("setIndicatorPositions");
}

void GameLua::setAchievements(lang::Array<AchievementData> achievements)
{
	lua::LuaTable records = gameCenterTable("achievements");
	if (!records.isBound())
		return;
	for (int i = 0; i < achievements.size(); ++i)
	{
		const AchievementData& achievement = achievements[i];
		// Achievements without a record from setAchievementMetaData are skipped, so metadata must
		// arrive first.
		if (!records.isTable(achievement.id))
			continue;
		lua::LuaTable record = records.getTable(achievement.id);
		record.setBoolean("completed", achievement.completed);
		record.setBoolean("hidden", achievement.hidden);
		record.setNumber("percentComplete", achievement.percentComplete);
	}
	// Clears the flag that getAchievements set.
	records.setBoolean("loading", false);
}

void GameLua::setAchievementMetaData(lang::Array<AchievementData> achievements)
{
	lua::LuaTable records = gameCenterTable("achievements");
	if (records.isBound())
	{
		// The game's own definitions, each a table with its "id" and "icon".
		lua::LuaTable definitions;
		lang::Array<lang::String> names;
		if (isTable("achievements"))
		{
			definitions = getTable("achievements");
			names = scriptTableStringKeys(definitions);
		}
		for (int i = 0; i < achievements.size(); ++i)
		{
			const AchievementData& achievement = achievements[i];
			lua::LuaTable record(state());
			record.setString("title", achievement.title);
			record.setString("achievedText", achievement.achievedText);
			record.setBoolean("completed", false);
			for (int j = 0; j < names.size(); ++j)
			{
				// Searches the game's definitions for one whose "id" matches. The first match
				// supplies the icon, and a match without an icon leaves none.
				if (!definitions.isTable(names[j]))
					continue;
				const lua::LuaTable definition = definitions.getTable(names[j]);
				if (definition.isString("id") && definition.getString("id") == achievement.id)
				{
					if (definition.isString("icon"))
						record.setString("icon", definition.getString("icon"));
					break;
				}
			}
			// Replaces any earlier record, so "completed" reads false until setAchievements
			// reports the real status.
			records.setTable(achievement.id, record);
		}
	}
	if (m_gameCenter)
		m_gameCenter->loadAchievements();
}

void GameLua::highScoresPosted(const lang::String& leaderboard)
{
	lua::LuaTable leaderboards = gameCenterTable("leaderboards");
	if (leaderboards.isBound() && leaderboards.isTable(leaderboard))
		leaderboards.getTable(leaderboard).setBoolean("posted", true);
	// Scores are read back only for a leaderboard named as a string value of the game's own
	// "leaderboards" table.
	if (!isTable("leaderboards") || !m_gameCenter)
		return;
	// Only the game's own leaderboards are read back.
	const lua::LuaTable definitions = getTable("leaderboards");
	const lang::Array<lang::String> names = scriptTableStringKeys(definitions);
	for (int i = 0; i < names.size(); ++i)
	{
		if (definitions.isString(names[i]) && definitions.getString(names[i]) == leaderboard)
		{
			getLeaderboardScoresForRange(leaderboard, 1, 1);
			return;
		}
	}
}

void GameLua::showAchievementPopUp(const lang::String& achievement)
{
	lua::LuaTable achievements = gameCenterTable("achievements");
	if (achievements.isBound() && achievements.isTable(achievement))
		achievements.getTable(achievement).setBoolean("completed", true);
	callScript("showAchievementPopUp", achievement);
}

void GameLua::setAchievementProgress(const lang::String& achievement, float percent)
{
	lua::LuaTable achievements = gameCenterTable("achievements");
	if (!achievements.isBound() || !achievements.isTable(achievement))
		return;
	lua::LuaTable record = achievements.getTable(achievement);
	// Progress is only raised, never lowered: 40 followed by 30 leaves 40.
	if (!record.isNumber("percentComplete") || record.getNumber("percentComplete") < percent)
		record.setNumber("percentComplete", percent);
}

void GameLua::getLeaderboardCategories()
{
	lua::LuaTable leaderboards = gameCenterTable("leaderboards");
	// Marks the list as loading; setLeaderboardCategories clears the flag once the categories
	// arrive.
	if (leaderboards.isBound())
		leaderboards.setBoolean("loading", true);
	if (m_gameCenter)
		m_gameCenter->loadLeaderboardCategories();
}

void GameLua::getAchievements()
{
	lua::LuaTable achievements = gameCenterTable("achievements");
	if (achievements.isBound())
		achievements.setBoolean("loading", true);
	if (m_gameCenter)
		m_gameCenter->loadAchievementMetaData();
}
