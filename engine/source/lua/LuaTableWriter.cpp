/*
 * Writes the table at a stack position as Lua text. writeEntries handles one table: it first
 * writes its run of positional values, then each other entry, and for a nested table it calls
 * writeValue, which calls writeEntries again one level deeper. writeKey, writeNumber and
 * writeQuoted turn keys and values into text, and every byte goes out through write to m_out.
 * Stack positions are kept absolute throughout, because lua_next and lua_rawgeti push values while
 * an entry is being written.
 */
#include "LuaTableWriter.h"

#include <io/OutputStream.h>
#include <lang/Format.h>
#include <lua/LuaException.h>
#include <lua/LuaState.h>
#include <lua/LuaTable.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace lua {

namespace {

// Stack slots one nesting level of writeEntries uses: table, key, value and a lookup.
constexpr int SLOTS_PER_LEVEL = 4;
// Spaces added per nesting level.
constexpr int INDENT_STEP = 4;
// "%g" precision first, so that numbers it writes exactly keep its form; 9 digits always suffice.
constexpr int FIRST_PRECISION = 6;
// formatNumber tries each precision from FIRST_PRECISION up to this one.
constexpr int LAST_PRECISION = 9;

const char* const RESERVED_WORDS[] = {
	"and", "break", "do", "else", "elseif", "end", "false", "for", "function", "if", "in",
	"local", "nil", "not", "or", "repeat", "return", "then", "true", "until", "while",
};

// Keys and values that have a text form; entries under other keys (tables, functions) are left
// out, and other values but tables are written as nil.
bool hasTextForm(lua_State* lua, int index)
{
	const int type = lua_type(lua, index);
	return type == LUA_TSTRING || type == LUA_TNUMBER || type == LUA_TBOOLEAN;
}

// True for an integral number from 1 to count, which writeEntries has already written in the
// positional run; 2.0 with count 3 is skipped, while 2.5 is written in brackets.
bool isPositionalKey(lua_State* lua, int key, int count)
{
	if (lua_type(lua, key) != LUA_TNUMBER)
		return false;
	const lua_Number number = lua_tonumber(lua, key);
	return number >= 1 && number <= count && number == std::floor(number);
}

} // namespace

void LuaTableWriter::writeEntries(int table, int indent, bool commas, int depth)
{
	// depth grows by one for each nested table, so a table that contains itself throws here and
	// does not recurse without end.
	if (depth >= LuaTable::MAX_WRITE_DEPTH)
		lang::throwError(LuaException(lang::Format("Table nested deeper than {0} levels (does it contain itself?)",
			LuaTable::MAX_WRITE_DEPTH)));
	if (lua_type(m_lua, table) != LUA_TTABLE)
		LuaState::throwTypeError(m_lua, table, LuaState::TABLE, static_cast<LuaState::Type>(lua_type(m_lua, table)));
	// Each nested call needs slots of its own for the key and value pushed by lua_next and for
	// lua_rawgeti.
	if (!lua_checkstack(m_lua, SLOTS_PER_LEVEL))
		lang::throwError(LuaException(lang::Format("Out of stack space while writing a table")));

	const bool statement = !commas;
	int count = 0;
	// Counts the run of non-nil raw values from index 1 and stops at the first nil: {1, 2, nil, 4}
	// gives count 2, and key 4 is then written later as [4].
	for (;; ++count)
	{
		lua_rawgeti(m_lua, table, count + 1);
		const bool present = !lua_isnil(m_lua, -1);
		lua_pop(m_lua, 1);
		if (!present)
			break;
	}
	if (count > 0 && statement)
		lang::throwError(LuaException(lang::Format("Positional values cannot be written as statements")));
	for (int position = 1; position <= count; ++position)
	{
		// Positional values go on a single line with no space after each comma.
		if (position == 1)
			writeIndent(indent);
		else
			write(",");
		lua_rawgeti(m_lua, table, position);
		writeValue(-1, indent, depth + 1);
		lua_pop(m_lua, 1);
	}

	bool keyed = false;
	lua_pushnil(m_lua);
	// lua_next needs the key to stay on top, so each value is popped but its key stays for the
	// next call.
	while (lua_next(m_lua, table))
	{
		const int key = lua_gettop(m_lua) - 1;
		if (writesKey(m_lua, key) && !isPositionalKey(m_lua, key, count))
		{
			// Ends the positional line before the first keyed entry.
			if (!keyed && count > 0)
				write(",\n");
			writeIndent(indent);
			writeKey(key, statement);
			write(" = ");
			writeValue(-1, indent, depth + 1);
			write(commas ? ",\n" : "\n");
			keyed = true;
		}
		lua_pop(m_lua, 1);
	}
}

void LuaTableWriter::writeValue(int index, int indent, int depth)
{
	// Turns a relative index into an absolute one, because writeEntries on a nested table pushes
	// more values and a relative index would then point at the wrong slot.
	const int value = index < 0 ? lua_gettop(m_lua) + index + 1 : index;
	switch (lua_type(m_lua, value))
	{
	case LUA_TBOOLEAN:
		write(lua_toboolean(m_lua, value) ? "true" : "false");
		break;
	case LUA_TNUMBER:
		// Numbers are narrowed to float, so a number is written with the digits that read back to
		// that float.
		writeNumber(static_cast<float>(lua_tonumber(m_lua, value)));
		break;
	case LUA_TSTRING:
		writeQuoted(value);
		break;
	case LUA_TTABLE:
		write("{\n");
		writeEntries(value, indent + INDENT_STEP, true, depth);
		write("\n");
		writeIndent(indent);
		write("}");
		break;
	default:
		write("nil");
		break;
	}
}

void LuaTableWriter::writeKey(int key, bool statement)
{
	const int type = lua_type(m_lua, key);
	size_t length = 0;
	const char* text = type == LUA_TSTRING ? lua_tolstring(m_lua, key, &length) : nullptr;
	// Only strings can be bare names; numbers and booleans always go in brackets.
	if (text && isName(text, length))
	{
		write(text, length);
		return;
	}
	if (statement)
		lang::throwError(LuaException(lang::Format("Only keys that are names can be written as statements")));
	write("[");
	// writesKey lets through only strings, numbers and booleans, so the last branch here is the
	// boolean case.
	if (type == LUA_TSTRING)
		writeQuoted(key);
	else if (type == LUA_TNUMBER)
		writeNumber(static_cast<float>(lua_tonumber(m_lua, key)));
	else
		write(lua_toboolean(m_lua, key) ? "true" : "false");
	write("]");
}

void LuaTableWriter::writeNumber(float value)
{
	char text[32];
	formatNumber(value, text, sizeof text);
	write(text);
}

// Escapes as the interpreter's "%q" does: quote, backslash, line breaks and zero bytes.
void LuaTableWriter::writeQuoted(int index)
{
	size_t length = 0;
	const char* text = lua_tolstring(m_lua, index, &length);
	write("\"");
	size_t plain = 0;
	// Runs of plain bytes are written with one call each. For a"b this writes a, then the escape,
	// then b.
	for (size_t i = 0; i < length; ++i)
	{
		const char* escape = nullptr;
		switch (text[i])
		{
		case '"': escape = "\\\""; break;
		case '\\': escape = "\\\\"; break;
		case '\n': escape = "\\\n"; break;
		case '\r': escape = "\\r"; break;
		case '\0': escape = "\\000"; break;
		default: continue;
		}
		write(text + plain, i - plain);
		write(escape);
		plain = i + 1;
	}
	write(text + plain, length - plain);
	write("\"");
}

void LuaTableWriter::writeIndent(int indent)
{
	for (int i = 0; i < indent; ++i)
		write(" ");
}

void LuaTableWriter::write(const char* text)
{
	write(text, std::strlen(text));
}

void LuaTableWriter::write(const char* text, std::size_t length)
{
	// The length is cast to int for the stream.
	if (length > 0)
		m_out->write(text, static_cast<int>(length));
}

void LuaTableWriter::formatNumber(float value, char* buffer, std::size_t size)
{
	if (std::isnan(value))
	{
		std::snprintf(buffer, size, "(0/0)");
		return;
	}
	if (std::isinf(value))
	{
		// Overflows to infinity when read.
		std::snprintf(buffer, size, value > 0 ? "1e999" : "-1e999");
		return;
	}
	// Takes the first precision whose text strtof reads back to the same float. For 0.1f, "%.6g"
	// gives "0.1", which reads back equal. For 1.00000012f, precisions 6 and 7 give "1", and
	// precision 8 gives "1.0000001". If no precision matches, the 9-digit text is kept.
	for (int precision = FIRST_PRECISION; precision <= LAST_PRECISION; ++precision)
	{
		std::snprintf(buffer, size, "%.*g", precision, static_cast<double>(value));
		if (std::strtof(buffer, nullptr) == value)
			return;
	}
}

bool LuaTableWriter::writesKey(lua_State* lua, int key)
{
	size_t length = 0;
	const char* name = lua_type(lua, key) == LUA_TSTRING ? lua_tolstring(lua, key, &length) : nullptr;
	// The length check means a key matches only when it is exactly the two bytes "_G".
	return hasTextForm(lua, key) && !(name && length == 2 && std::strcmp(name, "_G") == 0);
}

bool LuaTableWriter::writesEntry(lua_State* lua, int key, int value)
{
	return writesKey(lua, key) && (hasTextForm(lua, value) || lua_type(lua, value) == LUA_TTABLE);
}

bool LuaTableWriter::isName(const char* text, std::size_t length)
{
	// The strlen check rejects any text that holds a zero byte, and the empty text is never a
	// name.
	if (length == 0 || std::strlen(text) != length)
		return false;
	if (!std::isalpha(static_cast<unsigned char>(text[0])) && text[0] != '_')
		return false;
	for (size_t i = 1; i < length; ++i)
		if (!std::isalnum(static_cast<unsigned char>(text[i])) && text[i] != '_')
			return false;
	for (const char* word : RESERVED_WORDS)
		if (std::strcmp(text, word) == 0)
			return false;
	return true;
}

} // lua
