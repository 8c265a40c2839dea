/*
 * Implements a game service kept on this machine. The sign-in outcome is fixed at construction by
 * SignIn, the player identifier is derived from the alias, and scores and achievements live in
 * m_store. Each request works out its answer at once, then posts the callback to the application's
 * main queue keyed by this. The destructor cancels that queue, so no callback runs after the
 * service is gone. Sign-in state changes take effect immediately, while the observer hears of them
 * later through the queue. The show methods build a text listing and present it as an alert.
 */
#include <platform/GameService.h>
#include <platform/Application.h>
#include <platform/Digest.h>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform {

namespace {

// Hex digits of the alias digest that make a player identifier.
const size_t PLAYER_ID_DIGITS = 16;
// Entries of each leaderboard that its screen lists.
const int SCREEN_ENTRIES = 10;

} // namespace

GameService::GameService(Application& application, const std::string& storePath, const std::string& alias, SignIn signIn) :
	m_application(application),
	m_store(storePath),
	m_alias(alias),
	m_signIn(signIn)
{
}

GameService::~GameService()
{
	// Drops deliveries still queued, since their lambdas capture this.
	m_application.mainQueue().cancel(this);
}

std::string GameService::playerIDOf(const std::string& alias)
{
	// "L:" followed by the first 16 hex digits of the alias's SHA-1, i.e. 64 bits of the digest.
	return "L:" + Digest::hex(Digest::sha1(alias.data(), alias.size())).substr(0, PLAYER_ID_DIGITS);
}

void GameService::deliver(std::function<void()> work)
{
	m_application.mainQueue().post(this, std::move(work));
}

void GameService::setAuthenticationObserver(std::function<void(bool)> observer)
{
	m_observer = std::move(observer);
}

void GameService::authenticate(std::function<void(GameServiceError)> done)
{
	GameServiceError error = GameServiceError::None;
	if (m_signIn == SignIn::Cancelled)
		error = GameServiceError::Cancelled;
	else if (m_signIn == SignIn::Unsupported)
		error = GameServiceError::NotSupported;
	// True only for the first successful authentication; repeating it gives None again without
	// telling the observer.
	const bool changed = error == GameServiceError::None && !m_authenticated;
	m_authenticated = m_authenticated || changed;
	// done is told before the observer.
	deliver([this, done = std::move(done), error, changed] {
		if (done)
			done(error);
		if (changed && m_observer)
			m_observer(true);
	});
}

void GameService::signOut()
{
	// Signing out while not signed in posts nothing.
	if (!m_authenticated)
		return;
	m_authenticated = false;
	deliver([this] {
		if (m_observer)
			m_observer(false);
	});
}

std::string GameService::playerID() const
{
	return m_authenticated ? playerIDOf(m_alias) : std::string();
}

std::string GameService::alias() const
{
	return m_authenticated ? m_alias : std::string();
}

std::string GameService::title(const std::string& leaderboard) const
{
	for (const LeaderboardInfo& info : m_leaderboards)
		if (info.id == leaderboard)
			return info.title;
	// An unknown id serves as its own title.
	return leaderboard;
}

void GameService::loadLeaderboards(std::function<void(GameServiceError, const std::vector<LeaderboardInfo>&)> done)
{
	std::vector<LeaderboardInfo> boards;
	if (m_authenticated)
	{
		// The configured boards come first, in their order, then any board only the store knows,
		// titled by its id.
		boards = m_leaderboards;
		for (const std::string& id : m_store.leaderboards())
			if (std::none_of(boards.begin(), boards.end(), [&](const LeaderboardInfo& b) { return b.id == id; }))
				boards.push_back({id, id});
	}
	const GameServiceError error = m_authenticated ? GameServiceError::None : GameServiceError::NotAuthenticated;
	// The results are captured by copy because the lambda runs later, on the main queue.
	deliver([done = std::move(done), error, boards] { done(error, boards); });
}

void GameService::loadAchievementDescriptions(std::function<void(GameServiceError, const std::vector<AchievementInfo>&)> done)
{
	const std::vector<AchievementInfo> descriptions = m_authenticated ? m_achievements : std::vector<AchievementInfo>();
	const GameServiceError error = m_authenticated ? GameServiceError::None : GameServiceError::NotAuthenticated;
	deliver([done = std::move(done), error, descriptions] { done(error, descriptions); });
}

void GameService::reportScore(const std::string& leaderboard, int64_t value, std::function<void(GameServiceError)> done)
{
	GameServiceError error = GameServiceError::NotAuthenticated;
	if (m_authenticated)
	{
		GameScore score;
		score.leaderboard = leaderboard;
		score.playerID = playerID();
		score.alias = m_alias;
		score.value = value;
		error = m_store.reportScore(score) ? GameServiceError::None : GameServiceError::StoreFailed;
	}
	deliver([done = std::move(done), error] {
		if (done)
			done(error);
	});
}

void GameService::loadScores(const std::string& leaderboard, int first, int count,
	std::function<void(GameServiceError, const LeaderboardPage&)> done)
{
	LeaderboardPage page;
	if (m_authenticated)
	{
		const std::vector<GameScore> board = m_store.leaderboard(leaderboard);
		page.maxRange = static_cast<int>(board.size());
		const std::string me = playerID();
		for (const GameScore& score : board)
		{
			// A first below 1 counts as 1. For example, first=3 and count=2 keep ranks 3 and 4,
			// and a count of 0 or less keeps none. The local player's entry is found whether or
			// not it is on the page.
			if (score.rank >= std::max(first, 1) && count > 0 && score.rank - std::max(first, 1) < count)
				page.entries.push_back(score);
			if (score.playerID == me)
				page.localPlayer = score;
		}
	}
	const GameServiceError error = m_authenticated ? GameServiceError::None : GameServiceError::NotAuthenticated;
	deliver([done = std::move(done), error, page] { done(error, page); });
}

void GameService::reportAchievement(const std::string& id, double percent, std::function<void(GameServiceError)> done)
{
	GameServiceError error = GameServiceError::NotAuthenticated;
	if (m_authenticated)
	{
		GameAchievement achievement;
		achievement.playerID = playerID();
		achievement.id = id;
		achievement.percent = percent;
		error = m_store.reportAchievement(achievement) ? GameServiceError::None : GameServiceError::StoreFailed;
	}
	deliver([done = std::move(done), error] {
		if (done)
			done(error);
	});
}

void GameService::loadAchievements(std::function<void(GameServiceError, const std::vector<GameAchievement>&)> done)
{
	const std::vector<GameAchievement> progress = m_authenticated ? m_store.achievements(playerID()) : std::vector<GameAchievement>();
	const GameServiceError error = m_authenticated ? GameServiceError::None : GameServiceError::NotAuthenticated;
	deliver([done = std::move(done), error, progress] { done(error, progress); });
}

void GameService::showLeaderboards(std::function<void(GameServiceError)> done)
{
	if (!m_authenticated)
	{
		deliver([done = std::move(done)] { done(GameServiceError::NotAuthenticated); });
		return;
	}
	std::vector<std::string> ids;
	for (const LeaderboardInfo& info : m_leaderboards)
		ids.push_back(info.id);
	for (const std::string& id : m_store.leaderboards())
		if (std::find(ids.begin(), ids.end(), id) == ids.end())
			ids.push_back(id);
	std::string text;
	for (const std::string& id : ids)
	{
		// A blank line sets each board apart from the one above it.
		text += (text.empty() ? "" : "\n") + title(id) + "\n";
		const std::vector<GameScore> board = m_store.leaderboard(id);
		// At most SCREEN_ENTRIES entries per board, in the order the store returns them.
		for (size_t i = 0; i < board.size() && i < static_cast<size_t>(SCREEN_ENTRIES); ++i)
			text += std::to_string(board[i].rank) + ". " + board[i].alias + "  " + std::to_string(board[i].value) + "\n";
		if (board.empty())
			text += "No scores yet\n";
	}
	// The index of the pressed button is ignored; done hears None once the alert is dismissed.
	m_application.showAlert(Alert{"Leaderboards", text, {"Done"}, 0}, [done = std::move(done)](int) { done(GameServiceError::None); });
}

// An achievement on the achievements screen: its title and how far the player is ("40% done", or
// "earned"), and under them what it asks, each short enough for a line of the alert. Progress
// short of the whole never reads as 100%.
std::string GameService::achievementEntry(const AchievementInfo& info, double percent)
{
	// The achieved description shows only when the achievement is earned and has no unachieved
	// description; otherwise the unachieved one shows, even once earned.
	const std::string& asks = info.unachievedDescription.empty() && percent >= 100 ? info.achievedDescription : info.unachievedDescription;
	char amount[32];
	// Flooring is needed because "%.0f" alone rounds: 99.6 would print "100%", while floor gives
	// "99% done".
	std::snprintf(amount, sizeof(amount), "%.0f%% done", std::floor(percent));
	return info.title + ": " + (percent >= 100 ? std::string("earned") : std::string(amount)) + (asks.empty() ? "" : "\n" + asks);
}

void GameService::showAchievements(std::function<void(GameServiceError)> done)
{
	if (!m_authenticated)
	{
		deliver([done = std::move(done)] { done(GameServiceError::NotAuthenticated); });
		return;
	}
	const std::vector<GameAchievement> progress = m_store.achievements(playerID());
	std::string text;
	for (const AchievementInfo& info : m_achievements)
	{
		const auto mine = std::find_if(progress.begin(), progress.end(), [&](const GameAchievement& a) { return a.id == info.id; });
		// An achievement with no stored progress counts as 0%.
		const double percent = mine == progress.end() ? 0 : mine->percent;
		// Hidden achievements stay off the list until the player has some progress.
		if (info.hidden && percent <= 0)
			continue;
		text += (text.empty() ? "" : "\n") + achievementEntry(info, percent) + "\n";
	}
	if (text.empty())
		text = "No achievements yet\n";
	m_application.showAlert(Alert{"Achievements", text, {"Done"}, 0}, [done = std::move(done)](int) { done(GameServiceError::None); });
}

} // platform
