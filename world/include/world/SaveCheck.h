#ifndef WORLD_SAVECHECK_H
#define WORLD_SAVECHECK_H

#include <lang/Array.h>
#include <lang/ThreadClock.h>
#include <string>
#include <vector>

namespace lang { class String; }
namespace lua { class LuaTable; }

/**
 * What the player's saves may hold, checked as they are read: a save that deciphers can still
 * hold entries of the wrong kind (a damaged or hand-made file), which the scripts would meet as
 * errors on every frame, or entries that the game cannot save again, which would fail every
 * later save of the file. Such an entry is dropped and logged with the file and why, like a
 * damaged file; the rest of the save is kept.
 *
 * What can be saved again is the writer's rule (EncipheredFile::sealSave): the kept entries
 * together, written and enciphered under key, read back within the size and the budget of a save,
 * and nothing in them is left out by the writer or written as nil, at any depth (a nested entry
 * that would be goes alone, with its line). Each entry is weighed by the writer in turn against
 * the room the entries before it left; an entry that the whole would still not read back with is
 * found among the kept ones afterwards. The check's own work stops at its deadline, on the
 * processor time of the thread that runs it, so that time the machine holds the game spends none
 * of it: an entry that reaches past the room is written out up to it, and a file can hold a great
 * many. The entries it did not get to then are dropped too, counted on one line. Each check is
 * true when it dropped an entry. Stateless; runs on the thread its deadline was read on.
 */
class SaveCheck
{
public:
	/** A point of the calling thread's processor time (lang::ThreadClock). */
	using Deadline = lang::ThreadClock::time_point;

	/**
	 * Each entry is a level's name with a table of a "score" of zero or more that a 64-bit integer
	 * holds and "stars", a whole number from 0 to 3.
	 */
	static bool checkHighscores(lua::LuaTable& highscores, const lang::String& file, const lang::Array<unsigned char>& key, Deadline deadline);
	/**
	 * "volume" is a number from 0 to 1 and "audioEnabled" true or false; other entries are the
	 * scripts' own.
	 */
	static bool checkSettings(lua::LuaTable& settings, const lang::String& file, const lang::Array<unsigned char>& key, Deadline deadline);
	/**
	 * Makes room in table for what the game saves as file by the writer's rule alone: the entries
	 * under the keys of first are weighed first, in their order, then the others; what does not
	 * fit is dropped with the line "Entry <key> of save file <file> dropped to make room (<why>)".
	 * True when it dropped an entry.
	 */
	static bool makeRoom(lua::LuaTable& table, const lang::String& file, const lang::Array<unsigned char>& key,
		const std::vector<std::string>& first, Deadline deadline);
};

#endif
