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
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <set>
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

// The key at a stack position as the log names it; a copy is converted, so a walk goes on.
std::string keyText(lua::LuaState* lua, int index)
{
	const lua::LuaState::Type type = lua->type(index);
	if (type != lua::LuaState::STRING && type != lua::LuaState::NUMBER)
		return std::string("of type ") + lua::LuaState::toString(type);
	lua->push(index);
	size_t length = 0;
	const char* const text = lua_tolstring(lua->interpreter(), -1, &length);
	const std::string copy(text, length);
	lua->pop(1);
	return copy;
}

// The place of an entry under the key at a stack position within a table at place.
std::string placeWithin(lua::LuaState* lua, const std::string& place, int key)
{
	const std::string text = keyText(lua, key);
	switch (lua->type(key))
	{
	case lua::LuaState::STRING:
		return place + "." + text;
	case lua::LuaState::NUMBER:
		return place + "[" + text + "]";
	default:
		return place + "[key " + text + "]";
	}
}

// The lines that name what a walk dropped: those of damaged entries, or those of entries dropped
// to make room.
struct Lines
{
	// Printf formats of one entry (its place, the file, why) and of the count left unchecked.
	const char* entry;
	const char* unchecked;
};

const Lines DAMAGED = {"Damaged entry %s of save file %s dropped (%s)\n",
	"Damaged entries of save file %s dropped unchecked: %d, when the check ran past its deadline\n"};
const Lines NO_ROOM = {"Entry %s of save file %s dropped to make room (%s)\n",
	"Entries of save file %s dropped unchecked to make room: %d, when the check ran past its deadline\n"};

// What the writer does not save, at any depth.
const char* const LEFT_OUT = "it cannot be saved: the writer leaves it out";

// One check of a save: the table, the file it came from, what its entries are weighed with, and
// until when.
struct Check
{
	lua::LuaTable& table;
	const lang::String& file;
	const lang::Array<unsigned char>& key;
	SaveCheck::Deadline deadline;
	const Lines& lines;
	// Entries dropped so far, and those among them that the deadline left unchecked.
	mutable int dropped = 0;
	mutable int unchecked = 0;

	bool late() const { return lang::ThreadClock::now() >= deadline; }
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

// What sealing entries on their own gives: whether the next start would read them back, why not,
// or that the check ran out of time first.
struct Trial
{
	bool late;
	bool fails;
	std::string failure;

	bool reads() const { return !late && !fails; }
};

Trial trySeal(const Check& check, const std::vector<std::string>& keys)
{
	if (check.late())
		return {true, false, ""};
	try
	{
		EncipheredFile::sealSave(entriesOf(check.table, keys), check.file, check.key, check.deadline);
		return {false, false, ""};
	}
	catch (const lang::Exception& e)
	{
		if (check.late())
			return {true, false, ""};
		return {false, true, e.getMessage().format().c_str()};
	}
}

void logDropped(const std::string& place, const Check& check, const std::string& reason)
{
	++check.dropped;
	lang::Debug::printf(check.lines.entry, place.c_str(), check.file.c_str(), reason.c_str());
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

// Stack slots one level of dropLeftOutWithin takes: the table, a key, a value and a copy.
constexpr int SLOTS_PER_LEVEL = 4;

// Drops, each with its line, the entries within the value on the top of the stack (at place) that
// the writer would leave out or write as nil: the value would be saved without them, unseen. The
// writer wrote the value, so its tables nest no deeper than it goes.
void dropLeftOutWithin(lua::LuaState* lua, const Check& check, const std::string& place)
{
	if (!lua->isTable(-1) || !lua_checkstack(lua->interpreter(), SLOTS_PER_LEVEL))
		return;
	lua::LuaStackRestore restore(lua);
	const int table = lua->top();
	lua->pushNil();
	while (lua->next(table))
	{
		const std::string inner = placeWithin(lua, place, -2);
		if (lua::LuaTable::writesEntry(lua, -2, -1))
		{
			dropLeftOutWithin(lua, check, inner);
		}
		else
		{
			logDropped(inner, check, LEFT_OUT);
			// Clearing a field that exists keeps the walk valid.
			lua->push(-2);
			lua->pushNil();
			lua_rawset(lua->interpreter(), table);
		}
		lua->pop(1);
	}
}

// Weighs the entry on the top of the stack (its key below it) with the writer the game saves
// with, within room bytes: its text's length, or why it cannot be kept. Entries within it that
// the writer would not save are dropped.
using Weight = std::variant<long long, std::string, Unchecked>;

Weight weigh(lua::LuaState* lua, const Check& check, long long room)
{
	// The writer saves top-level entries under names alone.
	if (lua->type(-2) != lua::LuaState::STRING || !lua::LuaTable::writesEntry(lua, -2, -1))
		return LEFT_OUT;
	if (check.late())
		return Unchecked();
	SaveText text(room, false, check.deadline);
	{
		lua::LuaStackRestore restore(lua);
		lua::LuaTable entry(lua);
		lua::LuaState::pushTable(lua->interpreter(), &entry);
		// The key, then the value, each now three places down; the pair goes into the entry's table.
		lua->push(-3);
		lua->push(-3);
		lua_rawset(lua->interpreter(), -3);
		try
		{
			EncipheredFile::writeText(entry, &text);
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
	dropLeftOutWithin(lua, check, keyText(lua, -2));
	return text.length();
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
		const std::vector<std::string> keys(half.first, half.second);
		const Trial trial = trySeal(check, keys);
		if (trial.late)
			dropUnchecked(check, keys);
		else if (trial.reads())
			readable.insert(readable.end(), keys.begin(), keys.end());
		else
			dropUnreadableAlone(check, half.first, half.second, trial.failure, readable);
	}
}

// Drops the entries that the whole of kept, each of which fits, would not read back with: each
// that does not read back on its own, then, when the rest together still do not (one interpreter
// block holds the place of every entry), those past the longest run from the first that does.
void dropUnreadable(const Check& check, const std::vector<std::string>& kept)
{
	Trial whole = trySeal(check, kept);
	if (whole.late)
		dropUnchecked(check, kept);
	if (whole.late || whole.reads())
		return;
	std::vector<std::string> readable;
	dropUnreadableAlone(check, kept.begin(), kept.end(), whole.failure, readable);
	if (readable.size() < kept.size())
	{
		whole = trySeal(check, readable);
		if (whole.late)
			dropUnchecked(check, readable);
		if (whole.late || whole.reads())
			return;
	}
	// The empty run reads back; the whole does not.
	size_t reads = 0;
	size_t fails = readable.size();
	std::string failure = whole.failure;
	while (fails - reads > 1)
	{
		const size_t middle = reads + (fails - reads) / 2;
		const Trial trial = trySeal(check, {readable.begin(), readable.begin() + static_cast<std::ptrdiff_t>(middle)});
		if (trial.late)
		{
			dropUnchecked(check, {readable.begin() + static_cast<std::ptrdiff_t>(reads), readable.end()});
			return;
		}
		if (trial.reads())
			reads = middle;
		else
		{
			fails = middle;
			failure = trial.failure;
		}
	}
	drop(check, {readable.begin() + static_cast<std::ptrdiff_t>(reads), readable.end()},
		"it cannot be saved with the entries before it: " + failure);
}

// Why the entry on the top of the stack (its key below it) cannot be kept, or null.
using Fault = const char* (*)(lua::LuaState* lua);

// Walks the table, the entries under the keys of first before the others: drops every entry that
// fault finds wrong or that cannot be saved with those kept before it, then those that the whole
// would not read back with. True when it dropped any.
bool dropEntries(const Check& check, Fault fault, const std::vector<std::string>& first)
{
	lua::LuaState* lua = check.table.state();
	if (!check.table.isBound() || !lua)
		return false;
	std::vector<std::string> kept;
	long long room = EncipheredFile::MAX_SAVE_TEXT_BYTES;
	{
		lua::LuaStackRestore restore(lua);
		lua::LuaState::pushTable(lua->interpreter(), &check.table);
		const int tableIndex = lua->top();
		// With an entry's key and value on the top: keeps it, or drops it from the table; leaves
		// the key.
		const auto judge = [&] {
			const char* const wrong = fault ? fault(lua) : nullptr;
			const Weight weight = wrong ? Weight(wrong) : weigh(lua, check, room);
			lua->pop(1);
			if (const long long* length = std::get_if<long long>(&weight))
			{
				room -= *length;
				kept.push_back(keyText(lua, -1));
				return;
			}
			if (const std::string* reason = std::get_if<std::string>(&weight))
				logDropped(keyText(lua, -1), check, *reason);
			else
				countUnchecked(check, 1);
			// Clearing a field that exists keeps a walk valid.
			lua->push(-1);
			lua->pushNil();
			lua_rawset(lua->interpreter(), tableIndex);
		};
		std::set<std::string> firstKeys;
		for (const std::string& key : first)
		{
			if (!firstKeys.insert(key).second)
				continue;
			lua_pushlstring(lua->interpreter(), key.data(), key.size());
			lua->push(-1);
			lua_rawget(lua->interpreter(), tableIndex);
			if (lua->type(-1) == lua::LuaState::NIL)
			{
				lua->pop(2);
				continue;
			}
			judge();
			lua->pop(1);
		}
		lua->pushNil();
		while (lua->next(tableIndex))
		{
			if (lua->type(-2) == lua::LuaState::STRING && firstKeys.count(keyText(lua, -2)) > 0)
				lua->pop(1);
			else
				judge();
		}
	}
	dropUnreadable(check, kept);
	if (check.unchecked > 0)
		lang::Debug::printf(check.lines.unchecked, check.file.c_str(), check.unchecked);
	return check.dropped > 0;
}

} // namespace

bool SaveCheck::checkHighscores(lua::LuaTable& highscores, const lang::String& file, const lang::Array<unsigned char>& key, Deadline deadline)
{
	return dropEntries({highscores, file, key, deadline, DAMAGED}, highscoreFault, {});
}

bool SaveCheck::checkSettings(lua::LuaTable& settings, const lang::String& file, const lang::Array<unsigned char>& key, Deadline deadline)
{
	return dropEntries({settings, file, key, deadline, DAMAGED}, settingFault, {});
}

bool SaveCheck::makeRoom(lua::LuaTable& table, const lang::String& file, const lang::Array<unsigned char>& key,
	const std::vector<std::string>& first, Deadline deadline)
{
	return dropEntries({table, file, key, deadline, NO_ROOM}, nullptr, first);
}
