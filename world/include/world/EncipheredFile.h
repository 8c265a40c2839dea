#ifndef WORLD_ENCIPHEREDFILE_H
#define WORLD_ENCIPHEREDFILE_H

#include <lang/Array.h>
#include <lang/String.h>
#include <lang/ThreadClock.h>
#include <lua/LuaTable.h>
#include <platform/Aes256Cbc.h>
#include <initializer_list>

namespace io { class ByteArrayInputStream; class InputStream; class OutputStream; }

// Reading of the game's enciphered files, and the text their tables are saved as: each is read
// whole into memory and deciphered in one call, never streamed. Stateless.
class EncipheredFile
{
public:
	// The most bytes a player's save may hold; a save of every level takes a few kilobytes.
	static constexpr int MAX_SAVE_BYTES = 1024 * 1024;
	// The longest text whose ciphertext a save may hold: the cipher pads every text with 1 to 16
	// bytes, up to whole blocks.
	static constexpr int MAX_SAVE_TEXT_BYTES = MAX_SAVE_BYTES - 1;
	static_assert(MAX_SAVE_BYTES % platform::Aes256Cbc::BLOCK_BYTES == 0, "a save's limit is whole blocks");
	// What the text of a player's save may take while it compiles and runs into its table:
	// hundreds of times what a save of every level needs, and a second of the reading thread's
	// processor time (four in the sanitizers' builds, which spend that much more on the same work),
	// so that one that never ends, whose few instructions each take long, or whose strings hold the
	// compiler, stops within it, and one that the machine holds does not.
	static const lua::LuaTable::Budget SAVE_BUDGET;

	// Writes table as the Lua-table text that the game's files hold and a save runs back into a
	// table: one "key = value" line per entry, without indent or commas. Throws as
	// lua::LuaTable::write for a table that cannot be written so.
	static void writeText(const lua::LuaTable& table, io::OutputStream* out);
	// Every byte the stream has left (its available() count).
	static lang::Array<unsigned char> readAll(io::InputStream* in);
	// Puts the plain bytes of ciphertext under key into plain, rewound. Throws
	// io::DataCorruptedException "it does not decipher under the {keyName} key" when they do not.
	static void decipher(const lang::Array<unsigned char>& key, const char* keyName, const lang::Array<unsigned char>& ciphertext, io::ByteArrayInputStream& plain);
	// A player's save, the rest of in, as a new table on lua: the text that the first key deciphers
	// run into it as a chunk named name, within SAVE_BUDGET; the second key has its turn when the
	// first does not decipher the file or its text fails. A failed run's entries are not kept.
	// Throws io::DataCorruptedException with why no key gave a table: "it holds {0} bytes, more
	// than the {1} a save may hold", "it deciphers under neither key", or for the first text that
	// failed "it does not compile: {0}" with the compiler's message or "it does not run: {0}".
	// The stream's own failures go to the caller as they are.
	static lua::LuaTable readSave(lua::LuaState* lua, io::InputStream* in, const lang::String& name,
		const lang::Array<unsigned char>& firstKey, const lang::Array<unsigned char>& secondKey);
	// The bytes that save table as name under key, known to be ones that the next start reads back
	// whole: its text, enciphered, then read again by readSave's own steps under key, within the
	// size of a save and the budget, on the table's interpreter. Throws io::IOException "{0} would
	// not read back: {1}", {1} the reason readSave would give, or "its text is longer than the
	// {MAX_SAVE_BYTES} bytes it has room for"; the writer's own failures (a table that holds itself)
	// go to the caller as they are.
	static lang::Array<unsigned char> sealSave(const lua::LuaTable& table, const lang::String& name, const lang::Array<unsigned char>& key);
	// As sealSave, for a check that has until deadline (the calling thread's processor time): the
	// writing stops there, and the reading back also when that comes before its budget ends. Past
	// the deadline it throws as sealSave does; the caller tells by the clock.
	static lang::Array<unsigned char> sealSave(const lua::LuaTable& table, const lang::String& name, const lang::Array<unsigned char>& key,
		lang::ThreadClock::time_point deadline);

private:
	// The table that the first key of keys that makes ciphertext run within budget gives; throws as
	// readSave.
	static lua::LuaTable readCiphertext(lua::LuaState* lua, const lang::Array<unsigned char>& ciphertext, const lang::String& name,
		std::initializer_list<const lang::Array<unsigned char>*> keys, const lua::LuaTable::Budget& budget);
	// Throws as readSave when a save of size bytes is more than a save may hold.
	static void requireSaveSize(long long size);
};

#endif
