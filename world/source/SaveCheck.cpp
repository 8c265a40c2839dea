#include <world/SaveCheck.h>

#include <io/IOException.h>
#include <lang/Debug.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/String.h>
#include <lang/Truncate.h>
#include <lua/LuaStackRestore.h>
#include <lua/LuaState.h>
#include <lua/LuaTable.h>
#include <world/EncipheredFile.h>
#include <world/SaveText.h>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace {

// The integer a score becomes: the scripts write it with string.format's %d (a lua_Integer) and
// report it to the game service (an int64_t). A score that it cannot hold would show and be
// reported as some other number.
using ScoreInteger = std::int64_t;
static_assert(std::numeric_limits<lua_Integer>::max() == std::numeric_limits<ScoreInteger>::max() &&
	std::numeric_limits<lua_Integer>::min() == std::numeric_limits<ScoreInteger>::min(), "the scripts' integer is the score's");

// The most stars a level earns.
const float MAX_STARS = 3.0f;
// The master volume's range.
const float MIN_VOLUME = 0.0f;
const float MAX_VOLUME = 1.0f;

bool within(float value, float low, float high)
{
	return std::isfinite(value) && value >= low && value <= high;
}

// The field key of the table on the top of the stack when it is a number from low to high; a
// string of digits is no number here, as the scripts and the exact getters treat it.
std::optional<float> numberWithin(lua::LuaState* lua, const char* key, float low, float high)
{
	lua::LuaStackRestore restore(lua);
	lua->pushString(key);
	lua_rawget(lua->interpreter(), -2);
	if (lua->type(-1) != lua::LuaState::NUMBER || !within(lua->toNumber(-1), low, high))
		return std::nullopt;
	return lua->toNumber(-1);
}

// Why the entry on the top of the stack (its key below it) is no high score, or null.
const char* highscoreFault(lua::LuaState* lua)
{
	if (lua->type(-2) != lua::LuaState::STRING)
		return "its key is no level name";
	if (!lua->isTable(-1))
		return "it is no table of a score and stars";
	const std::optional<float> score = numberWithin(lua, "score", 0.0f, std::numeric_limits<float>::max());
	if (!score)
		return "its score is no number of zero or more";
	if (!lang::fitsIn<ScoreInteger>(*score))
		return "its score is more than the game can count";
	const std::optional<float> stars = numberWithin(lua, "stars", 0.0f, MAX_STARS);
	if (!stars || std::floor(*stars) != *stars)
		return "its stars are no whole number from 0 to 3";
	return nullptr;
}

// Why the setting on the top of the stack (its key below it) cannot be used, or null.
const char* settingFault(lua::LuaState* lua)
{
	if (lua->type(-2) != lua::LuaState::STRING)
		return nullptr;
	const std::string key = lua->toString(-2);
	if (key == "volume")
	{
		const bool volume = lua->type(-1) == lua::LuaState::NUMBER && within(lua->toNumber(-1), MIN_VOLUME, MAX_VOLUME);
		return volume ? nullptr : "it is no number from 0 to 1";
	}
	if (key == "audioEnabled" && !lua->isBoolean(-1))
		return "it is neither true nor false";
	return nullptr;
}

// The key on the top of the stack as the log names it; a copy is converted, so the walk goes on.
std::string keyText(lua::LuaState* lua)
{
	const lua::LuaState::Type type = lua->type(-1);
	if (type != lua::LuaState::STRING && type != lua::LuaState::NUMBER)
		return std::string("of type ") + lua::LuaState::toString(type);
	lua->push(-1);
	const std::string text = lua_tostring(lua->interpreter(), -1);
	lua->pop(1);
	return text;
}

using Clock = std::chrono::steady_clock;

// Bytes of text that weighing writes between looks at the clock.
constexpr long long CLOCK_STEP_BYTES = 64 * 1024;

// The text of one entry as it is weighed: counted, and stopped past the room that the entries
// kept before it left, or at the check's deadline.
class EntryText : public SaveText
{
public:
	EntryText(long long room, Clock::time_point deadline) : SaveText(room, false), m_deadline(deadline), m_nextLook(CLOCK_STEP_BYTES) {}

	void write(const void* data, int size) override
	{
		SaveText::write(data, size);
		if (length() < m_nextLook)
			return;
		m_nextLook = length() + CLOCK_STEP_BYTES;
		if (Clock::now() < m_deadline)
			return;
		m_late = true;
		lang::throwError(io::IOException(lang::Format("the check ran past its deadline")));
	}
	bool late() const { return m_late; }

private:
	Clock::time_point m_deadline;
	long long m_nextLook;
	bool m_late = false;
};

// One check of a save: the table, the file it came from and what its entries are weighed with.
struct Check
{
	lua::LuaTable& table;
	const lang::String& file;
	const lang::Array<unsigned char>& key;
	Clock::time_point deadline;
	// Entries dropped so far, and those among them that the deadline left unchecked.
	mutable int dropped = 0;
	mutable int unchecked = 0;
};

// What the deadline leaves of an entry: it is dropped unchecked, and counted, not named.
struct Unchecked
{
};

// A new table of the entries of table under keys.
lua::LuaTable entriesOf(const lua::LuaTable& table, const std::vector<std::string>& keys)
{
	lua::LuaState* lua = table.state();
	lua::LuaStackRestore restore(lua);
	lua::LuaTable entries(lua);
	lua::LuaState::pushTable(lua->interpreter(), &entries);
	lua::LuaState::pushTable(lua->interpreter(), &table);
	for (const std::string& key : keys)
	{
		lua_pushlstring(lua->interpreter(), key.data(), key.size());
		lua->push(-1);
		lua_rawget(lua->interpreter(), -3);
		lua_rawset(lua->interpreter(), -4);
	}
	return entries;
}

// Why the next start would not read entries of table saved on their own, or empty.
std::string unsealable(const Check& check, const std::vector<std::string>& keys)
{
	try
	{
		EncipheredFile::sealSave(entriesOf(check.table, keys), check.file, check.key);
		return "";
	}
	catch (const lang::Exception& e)
	{
		return e.getMessage().format().c_str();
	}
}

void logDropped(const std::string& key, const Check& check, const std::string& reason)
{
	++check.dropped;
	lang::Debug::printf("Damaged entry %s of save file %s dropped (%s)\n", key.c_str(), check.file.c_str(), reason.c_str());
}

void drop(const Check& check, const std::vector<std::string>& keys, const std::string& reason)
{
	for (const std::string& key : keys)
	{
		logDropped(key, check, reason);
		check.table.remove(lang::String(key.data(), static_cast<int>(key.size())));
	}
}

void countUnchecked(const Check& check, int count)
{
	check.dropped += count;
	check.unchecked += count;
}

void dropUnchecked(const Check& check, const std::vector<std::string>& keys)
{
	for (const std::string& key : keys)
		check.table.remove(lang::String(key.data(), static_cast<int>(key.size())));
	countUnchecked(check, static_cast<int>(keys.size()));
}

// Weighs the entry on the top of the stack (its key below it) with the writer the game saves
// with, within room bytes: its text's length, or why it cannot be kept.
using Weight = std::variant<long long, std::string, Unchecked>;

Weight weigh(lua::LuaState* lua, const Check& check, long long room)
{
	// The writer leaves out "_G", and keys that are no strings.
	const std::string leftOut = "it cannot be saved: the writer leaves it out";
	if (lua->type(-2) != lua::LuaState::STRING)
		return leftOut;
	if (Clock::now() >= check.deadline)
		return Unchecked();
	lua::LuaStackRestore restore(lua);
	lua::LuaTable entry(lua);
	lua::LuaState::pushTable(lua->interpreter(), &entry);
	// The key, then the value, each now three places down; the pair goes into the entry's table.
	lua->push(-3);
	lua->push(-3);
	lua_rawset(lua->interpreter(), -3);
	EntryText text(room, check.deadline);
	try
	{
		EncipheredFile::writeText(entry, &text);
		if (text.length() == 0)
			return leftOut;
		return text.length();
	}
	catch (const lang::Exception& e)
	{
		if (text.late())
			return Unchecked();
		if (text.full())
			return lang::Format("it would take the save past the {0} bytes a save may hold", EncipheredFile::MAX_SAVE_BYTES).format().c_str();
		return std::string("it cannot be saved: ") + e.getMessage().format().c_str();
	}
}

using Keys = std::vector<std::string>::const_iterator;

// The entries from first to last do not read back together, for reason: drops each that does not
// read back on its own and adds the others to readable. A run that reads back holds none such; one
// that does not is halved, down to single entries.
void dropUnreadableAlone(const Check& check, Keys first, Keys last, const std::string& reason, std::vector<std::string>& readable)
{
	if (last - first == 1)
	{
		drop(check, {*first}, "it cannot be saved: " + reason);
		return;
	}
	const Keys middle = first + (last - first) / 2;
	for (const auto& half : {std::make_pair(first, middle), std::make_pair(middle, last)})
	{
		if (Clock::now() >= check.deadline)
		{
			dropUnchecked(check, {half.first, half.second});
			continue;
		}
		const std::string halfReason = unsealable(check, {half.first, half.second});
		if (halfReason.empty())
			readable.insert(readable.end(), half.first, half.second);
		else
			dropUnreadableAlone(check, half.first, half.second, halfReason, readable);
	}
}

// Drops the entries that the whole of kept, each of which fits, would not read back with: each
// that does not read back on its own, then, when the rest together still do not (one interpreter
// block holds the place of every entry), those past the longest run from the first that does.
void dropUnreadable(const Check& check, const std::vector<std::string>& kept)
{
	std::string failure = unsealable(check, kept);
	if (failure.empty())
		return;
	std::vector<std::string> readable;
	dropUnreadableAlone(check, kept.begin(), kept.end(), failure, readable);
	if (readable.size() < kept.size())
		failure = unsealable(check, readable);
	if (failure.empty())
		return;
	// The empty run reads back; the whole does not.
	size_t reads = 0;
	size_t fails = readable.size();
	while (fails - reads > 1)
	{
		const size_t middle = reads + (fails - reads) / 2;
		const std::string reason = unsealable(check, {readable.begin(), readable.begin() + static_cast<std::ptrdiff_t>(middle)});
		if (reason.empty())
			reads = middle;
		else
		{
			fails = middle;
			failure = reason;
		}
	}
	drop(check, {readable.begin() + static_cast<std::ptrdiff_t>(reads), readable.end()},
		"it cannot be saved with the entries before it: " + failure);
}

// Walks the table: drops every entry that fault finds wrong or that cannot be saved with those
// kept before it, then those that the whole would not read back with. True when it dropped any.
bool dropWrongEntries(lua::LuaTable& table, const lang::String& file, const char* (*fault)(lua::LuaState*),
	const lang::Array<unsigned char>& key, Clock::time_point deadline)
{
	lua::LuaState* lua = table.state();
	if (!table.isBound() || !lua)
		return false;
	const Check check{table, file, key, deadline};
	std::vector<std::string> kept;
	long long room = EncipheredFile::MAX_SAVE_TEXT_BYTES;
	{
		lua::LuaStackRestore restore(lua);
		lua::LuaState::pushTable(lua->interpreter(), &table);
		const int tableIndex = lua->top();
		lua->pushNil();
		while (lua->next(tableIndex))
		{
			const char* const wrong = fault(lua);
			const Weight weight = wrong ? Weight(wrong) : weigh(lua, check, room);
			lua->pop(1);
			if (const long long* length = std::get_if<long long>(&weight))
			{
				room -= *length;
				size_t keyLength = 0;
				const char* const key = lua_tolstring(lua->interpreter(), -1, &keyLength);
				kept.emplace_back(key, keyLength);
				continue;
			}
			if (const std::string* reason = std::get_if<std::string>(&weight))
				logDropped(keyText(lua), check, *reason);
			else
				countUnchecked(check, 1);
			// Clearing a field that exists keeps the walk valid.
			lua->push(-1);
			lua->pushNil();
			lua->setTable(tableIndex);
		}
	}
	dropUnreadable(check, kept);
	if (check.unchecked > 0)
		lang::Debug::printf("Damaged entries of save file %s dropped unchecked: %d, when the check ran past the save's deadline\n",
			file.c_str(), check.unchecked);
	return check.dropped > 0;
}

} // namespace

bool SaveCheck::checkHighscores(lua::LuaTable& highscores, const lang::String& file, const lang::Array<unsigned char>& key, Deadline deadline)
{
	return dropWrongEntries(highscores, file, highscoreFault, key, deadline);
}

bool SaveCheck::checkSettings(lua::LuaTable& settings, const lang::String& file, const lang::Array<unsigned char>& key, Deadline deadline)
{
	return dropWrongEntries(settings, file, settingFault, key, deadline);
}
