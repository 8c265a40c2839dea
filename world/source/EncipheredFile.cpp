#include <world/EncipheredFile.h>

#include <io/ByteArrayInputStream.h>
#include <io/DataCorruptedException.h>
#include <io/IOException.h>
#include <lua/LuaCompileException.h>
#include <world/SaveText.h>
#include <world/encrypt.h>
#include <algorithm>
#include <chrono>

namespace {

// Interpreter instructions and bytes that a save's text may take: a save of every level runs in
// a few hundred instructions and some kilobytes; ten million instructions take well under a
// second.
constexpr int SAVE_INSTRUCTIONS = 10 * 1000 * 1000;
constexpr int SAVE_BYTES = 64 * 1024 * 1024;
// The largest string or table part a save's text may make: its largest block, the table of ten
// thousand levels, takes under a megabyte, and comparing or joining strings of this size takes
// well under a millisecond.
constexpr int SAVE_BLOCK_BYTES = 4 * 1024 * 1024;
// The processor time a save's text may take, however its compiling and its instructions spend it:
// a second of the game as it ships, in which the largest save the game writes reads in about a
// tenth. The sanitizers' checks make the same reading take several times the processor time, and
// a loaded machine's contention for caches more, so that there the same work has four.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int CHECKED_BUILD_SLOWDOWN = 4;
#else
constexpr int CHECKED_BUILD_SLOWDOWN = 1;
#endif
constexpr int SAVE_MILLISECONDS = 1000 * CHECKED_BUILD_SLOWDOWN;

// Lua-table text as the game's files hold it: no indent, no commas after the values.
constexpr int TEXT_INDENT = 0;
constexpr bool TEXT_COMMAS = false;

// Runs text into table within budget; why it failed, or empty.
lang::String runSave(lua::LuaTable& table, const lang::Array<unsigned char>& text, const lang::String& name, const lua::LuaTable::Budget& budget)
{
	io::ByteArrayInputStream plain(text.begin(), text.size());
	try
	{
		table.read(&plain, name, budget);
		return "";
	}
	catch (const lua::LuaCompileException& e)
	{
		return lang::Format("it does not compile: {0}", e.compilerMessage()).format();
	}
	catch (const lua::LuaException& e)
	{
		return lang::Format("it does not run: {0}", e.getMessage().format()).format();
	}
}

} // namespace

const lua::LuaTable::Budget EncipheredFile::SAVE_BUDGET = {SAVE_INSTRUCTIONS, SAVE_BYTES, SAVE_BLOCK_BYTES, SAVE_MILLISECONDS};

void EncipheredFile::writeText(const lua::LuaTable& table, io::OutputStream* out)
{
	table.write(out, TEXT_INDENT, TEXT_COMMAS);
}

lang::Array<unsigned char> EncipheredFile::readAll(io::InputStream* in)
{
	lang::Array<unsigned char> bytes;
	bytes.resize(std::max(0, in->available()));
	int filled = 0;
	while (filled < bytes.size())
	{
		const int count = in->read(bytes.begin() + filled, bytes.size() - filled);
		if (count <= 0)
			break;
		filled += count;
	}
	bytes.resize(filled);
	return bytes;
}

void EncipheredFile::decipher(const lang::Array<unsigned char>& key, const char* keyName, const lang::Array<unsigned char>& ciphertext, io::ByteArrayInputStream& plain)
{
	lang::Array<unsigned char> text;
	if (!decrypt(key, ciphertext, text))
		lang::throwError(io::DataCorruptedException(lang::Format("it does not decipher under the {0} key", keyName)));
	plain.reset(text.begin(), text.size());
}

void EncipheredFile::requireSaveSize(long long size)
{
	if (size > MAX_SAVE_BYTES)
		lang::throwError(io::DataCorruptedException(lang::Format("it holds {0} bytes, more than the {1} a save may hold", size, MAX_SAVE_BYTES)));
}

lua::LuaTable EncipheredFile::readSave(lua::LuaState* lua, io::InputStream* in, const lang::String& name,
	const lang::Array<unsigned char>& firstKey, const lang::Array<unsigned char>& secondKey)
{
	requireSaveSize(in->available());
	return readCiphertext(lua, readAll(in), name, {&firstKey, &secondKey}, SAVE_BUDGET);
}

lua::LuaTable EncipheredFile::readCiphertext(lua::LuaState* lua, const lang::Array<unsigned char>& ciphertext, const lang::String& name,
	std::initializer_list<const lang::Array<unsigned char>*> keys, const lua::LuaTable::Budget& budget)
{
	lang::String failure;
	for (const lang::Array<unsigned char>* key : keys)
	{
		lang::Array<unsigned char> text;
		if (!decrypt(*key, ciphertext, text))
			continue;
		lua::LuaTable table(lua);
		const lang::String reason = runSave(table, text, name, budget);
		if (reason.isEmpty())
			return table;
		if (failure.isEmpty())
			failure = reason;
	}
	if (failure.isEmpty())
		failure = "it deciphers under neither key";
	lang::throwError(io::DataCorruptedException(lang::Format("{0}", failure)));
}

lang::Array<unsigned char> EncipheredFile::sealSave(const lua::LuaTable& table, const lang::String& name, const lang::Array<unsigned char>& key)
{
	return sealSave(table, name, key, lang::ThreadClock::time_point::max());
}

// The reading is the next start's, on these very bytes: what this accepts, the start accepts.
lang::Array<unsigned char> EncipheredFile::sealSave(const lua::LuaTable& table, const lang::String& name, const lang::Array<unsigned char>& key,
	lang::ThreadClock::time_point deadline)
{
	// No longer text fits once padded; the size of one that is not as long is judged as enciphered.
	SaveText text(MAX_SAVE_BYTES, true, deadline);
	lang::Array<unsigned char> ciphertext;
	const auto unread = [&name](const lang::Exception& e) {
		lang::throwError(io::IOException(lang::Format("{0} would not read back: {1}", name, e.getMessage().format())));
	};
	try
	{
		writeText(table, &text);
		if (!encrypt(key, text.bytes(), ciphertext))
			lang::throwError(io::IOException(lang::Format("Failed to encipher {0}", name)));
		requireSaveSize(ciphertext.size());
		lua::LuaTable::Budget budget = SAVE_BUDGET;
		const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - lang::ThreadClock::now()).count();
		budget.milliseconds = static_cast<int>(std::clamp<long long>(left, 0, budget.milliseconds));
		readCiphertext(table.state(), ciphertext, name, {&key}, budget);
	}
	catch (const io::DataCorruptedException& e)
	{
		unread(e);
	}
	catch (const io::IOException& e)
	{
		// Other failures to write or encipher are the caller's as they are.
		if (!text.full())
			throw;
		unread(e);
	}
	return ciphertext;
}
