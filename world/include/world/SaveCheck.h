#ifndef WORLD_SAVECHECK_H
#define WORLD_SAVECHECK_H

#include <lang/Array.h>
#include <chrono>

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
 * together, written and enciphered under key, read back within the size and the budget of a save.
 * Each entry is weighed by the writer in turn against the room the entries before it left; an
 * entry that the whole would still not read back with is found among the kept ones afterwards.
 * Weighing stops at the deadline (the save's, which its reading began): an entry that reaches
 * past the room is written out up to it, and a file can hold a great many. Entries left unweighed
 * then are dropped too. Each check is true when it dropped an entry. Stateless.
 */
class SaveCheck
{
public:
	using Deadline = std::chrono::steady_clock::time_point;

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
};

#endif
