/*
 * Gives handles to tables that live in a LuaState's interpreter, each held by its own registry
 * reference. A copy takes a fresh reference to the same table and destruction releases it, so each
 * handle can be dropped on its own. Every field access binds to the interpreter, throwing for an
 * unbound handle, then pushes the table and does a raw get or set, so no metamethod runs;
 * LuaStackRestore puts the stack back on return or throw. read hands the stream to LuaState::load
 * with this table as the chunk's environment, with or without a Budget, and write hands the table
 * to LuaTableWriter.
 */
#include <lua/LuaTable.h>

#include "LuaTableWriter.h"

#include <io/InputStream.h>
#include <lang/Format.h>
#include <lua/LuaException.h>
#include <lua/LuaKey.h>
#include <lua/LuaStackRestore.h>
#include <lua/LuaState.h>

#include <lauxlib.h>

namespace lua {

namespace {

// Any negative reference means no table: releaseReference skips it and LuaState::pushTable pushes
// nil for it.
constexpr int NO_REFERENCE = -1;

// Checked before anything is pushed, so a handle with no table or no state throws without touching
// any stack.
lua_State* boundInterpreter(const LuaTable& table)
{
	if (!table.isBound() || !table.state())
		lang::throwError(LuaException(lang::Format("Used an unbound table handle")));
	return table.state()->interpreter();
}

// A default handle has a null state, so destroying or overwriting it releases nothing.
void releaseReference(LuaState* state, int reference)
{
	if (state && reference >= 0)
		luaL_unref(state->interpreter(), LUA_REGISTRYINDEX, reference);
}

// Field access on the table at the top of the stack.
void pushField(lua_State* lua, const char* key)
{
	lua_pushstring(lua, key);
	// A raw get runs no __index metamethod; a missing key pushes nil. The table stays at -2
	// beneath the value.
	lua_rawget(lua, -2);
}

void pushField(lua_State* lua, const lang::String& key)
{
	pushField(lua, key.c_str());
}

void pushField(lua_State* lua, int key)
{
	// For an integer key nothing is pushed before the get, so the table is still at -1.
	lua_rawgeti(lua, -1, key);
}

void pushKey(lua_State* lua, const char* key)
{
	lua_pushstring(lua, key);
}

void pushKey(lua_State* lua, const lang::String& key)
{
	lua_pushstring(lua, key.c_str());
}

void pushKey(lua_State* lua, const LuaKey& key)
{
	key.push(lua);
}

// Stores the value pushValue pushes under key into the table on the top of the stack. The key
// goes first, so the pair is in place for the raw set without moving the value.
template <class Key, class PushValue>
void storeField(lua_State* lua, const Key& key, PushValue pushValue)
{
	pushKey(lua, key);
	pushValue(lua);
	// With the key and value pushed above it, the table sits at -3.
	lua_rawset(lua, -3);
}

template <class PushValue>
void storeField(lua_State* lua, int key, PushValue pushValue)
{
	pushValue(lua);
	// Only the value is pushed here, so the table is at -2.
	lua_rawseti(lua, -2, key);
}

template <class Key>
bool testField(const LuaTable& table, const Key& key, int (*test)(lua_State*, int))
{
	lua_State* lua = boundInterpreter(table);
	LuaStackRestore restore(lua);
	LuaState::pushTable(lua, &table);
	pushField(lua, key);
	// The test sees the value before the restore pops it. lua_isnumber is also true for a numeric
	// string and lua_isstring for a number, so isNumber can be true for a field "12" while
	// getNumber on it throws, because its type is STRING.
	return test(lua, -1) != 0;
}

int isBooleanValue(lua_State* lua, int index)
{
	return lua_type(lua, index) == LUA_TBOOLEAN;
}

int isTableValue(lua_State* lua, int index)
{
	return lua_type(lua, index) == LUA_TTABLE;
}

// pushValue pushes the value to store; nil removes the key.
template <class Key, class PushValue>
void setField(const LuaTable& table, const Key& key, PushValue pushValue)
{
	lua_State* lua = boundInterpreter(table);
	LuaStackRestore restore(lua);
	LuaState::pushTable(lua, &table);
	storeField(lua, key, pushValue);
}

// Pushes the value under key and returns read(lua) of it, with the stack restored afterwards;
// a value of another type than expected throws instead.
template <class Key, class Read>
auto readField(const LuaTable& table, const Key& key, LuaState::Type expected, Read read)
{
	lua_State* lua = boundInterpreter(table);
	LuaStackRestore restore(lua);
	LuaState::pushTable(lua, &table);
	pushField(lua, key);
	const LuaState::Type found = static_cast<LuaState::Type>(lua_type(lua, -1));
	if (found != expected)
		lang::throwError(LuaException(lang::Format("Tried to get value {0} from table, but type was {1} instead of {2}",
			key, LuaState::toString(found), LuaState::toString(expected))));
	// read runs while the value is still pushed. tableField's lambda takes a new registry
	// reference through toTable(-1), so the returned handle outlives the restore.
	return read(lua);
}

template <class Key>
float numberField(const LuaTable& table, const Key& key)
{
	return readField(table, key, LuaState::NUMBER, [](lua_State* lua) { return static_cast<float>(lua_tonumber(lua, -1)); });
}

template <class Key>
lang::String stringField(const LuaTable& table, const Key& key)
{
	return readField(table, key, LuaState::STRING, [](lua_State* lua) { return lang::String(lua_tostring(lua, -1)); });
}

template <class Key>
LuaTable tableField(const LuaTable& table, const Key& key)
{
	return readField(table, key, LuaState::TABLE, [&table](lua_State*) { return table.state()->toTable(-1); });
}

template <class Key>
bool booleanField(const LuaTable& table, const Key& key)
{
	return readField(table, key, LuaState::BOOLEAN, [](lua_State* lua) { return lua_toboolean(lua, -1) != 0; });
}

// A key of another state would push an unrelated registry entry.
void checkKeyState(const LuaTable& table, const LuaKey& key)
{
	// Only the LuaKey setters call this; string and integer keys belong to no state.
	if (key.state() != table.state())
		lang::throwError(LuaException(lang::Format("Used a table key of another Lua state")));
}

template <class Key>
void storeBoolean(const LuaTable& table, const Key& key, bool value)
{
	setField(table, key, [value](lua_State* lua) { lua_pushboolean(lua, value); });
}

template <class Key>
void storeNumber(const LuaTable& table, const Key& key, float value)
{
	setField(table, key, [value](lua_State* lua) { lua_pushnumber(lua, value); });
}

template <class Key>
void storeString(const LuaTable& table, const Key& key, const lang::String& value)
{
	setField(table, key, [&value](lua_State* lua) { LuaState::pushString(lua, value); });
}

template <class Key>
void removeField(const LuaTable& table, const Key& key)
{
	setField(table, key, [](lua_State* lua) { lua_pushnil(lua); });
}

} // namespace

LuaTable::LuaTable() :
	m_state(nullptr),
	m_reference(NO_REFERENCE)
{
}

LuaTable::LuaTable(LuaState* state) :
	m_state(state),
	m_reference(NO_REFERENCE)
{
	if (!state)
		return;
	lua_State* lua = state->interpreter();
	lua_createtable(lua, 0, 0);
	// luaL_ref pops the new table and stores it, so the handle owns the only reference to it.
	m_reference = luaL_ref(lua, LUA_REGISTRYINDEX);
}

LuaTable::LuaTable(LuaState* state, int reference) :
	m_state(state),
	m_reference(reference)
{
}

// Delegating to the default constructor first means operator= finds nothing of its own to release.
LuaTable::LuaTable(const LuaTable& other) :
	LuaTable()
{
	*this = other;
}

LuaTable& LuaTable::operator=(const LuaTable& other)
{
	LuaState* state = nullptr;
	int reference = NO_REFERENCE;
	// Copying an unbound handle yields an unbound handle.
	if (other.m_state && other.m_reference >= 0)
	{
		lua_State* lua = other.m_state->interpreter();
		lua_rawgeti(lua, LUA_REGISTRYINDEX, other.m_reference);
		// The new reference is taken before the old one is released, so self-assignment keeps the
		// table: a = a pushes from a's reference, then releases that same reference while the copy
		// already holds the table.
		reference = luaL_ref(lua, LUA_REGISTRYINDEX);
		state = other.m_state;
	}
	releaseReference(m_state, m_reference);
	m_state = state;
	m_reference = reference;
	return *this;
}

LuaTable::~LuaTable()
{
	releaseReference(m_state, m_reference);
}

bool LuaTable::isBoolean(const char* key) const { return testField(*this, key, isBooleanValue); }
bool LuaTable::isBoolean(const lang::String& key) const { return testField(*this, key, isBooleanValue); }
bool LuaTable::isBoolean(int key) const { return testField(*this, key, isBooleanValue); }
bool LuaTable::isTable(const char* key) const { return testField(*this, key, isTableValue); }
bool LuaTable::isTable(const lang::String& key) const { return testField(*this, key, isTableValue); }
bool LuaTable::isTable(int key) const { return testField(*this, key, isTableValue); }
bool LuaTable::isNumber(const char* key) const { return testField(*this, key, lua_isnumber); }
bool LuaTable::isNumber(const lang::String& key) const { return testField(*this, key, lua_isnumber); }
bool LuaTable::isNumber(int key) const { return testField(*this, key, lua_isnumber); }
bool LuaTable::isString(const char* key) const { return testField(*this, key, lua_isstring); }
bool LuaTable::isString(const lang::String& key) const { return testField(*this, key, lua_isstring); }
bool LuaTable::isString(int key) const { return testField(*this, key, lua_isstring); }

void LuaTable::setBoolean(const char* key, bool value) { storeBoolean(*this, key, value); }
void LuaTable::setBoolean(const lang::String& key, bool value) { storeBoolean(*this, key, value); }
void LuaTable::setBoolean(int key, bool value) { storeBoolean(*this, key, value); }
void LuaTable::setNumber(const char* key, float value) { storeNumber(*this, key, value); }
void LuaTable::setNumber(const lang::String& key, float value) { storeNumber(*this, key, value); }
void LuaTable::setNumber(int key, float value) { storeNumber(*this, key, value); }

void LuaTable::setBoolean(const LuaKey& key, bool value)
{
	checkKeyState(*this, key);
	storeBoolean(*this, key, value);
}

void LuaTable::setNumber(const LuaKey& key, float value)
{
	checkKeyState(*this, key);
	storeNumber(*this, key, value);
}

void LuaTable::setString(const char* key, const char* value)
{
	setField(*this, key, [value](lua_State* lua) { lua_pushstring(lua, value); });
}

void LuaTable::setString(const char* key, const lang::String& value) { storeString(*this, key, value); }
void LuaTable::setString(const lang::String& key, const lang::String& value) { storeString(*this, key, value); }
void LuaTable::setString(int key, const lang::String& value) { storeString(*this, key, value); }

void LuaTable::setTable(const char* key, const LuaTable* value)
{
	setField(*this, key, [value](lua_State* lua) { LuaState::pushTable(lua, value); });
}

void LuaTable::setTable(const char* key, const LuaTable& value)
{
	setTable(key, &value);
}

void LuaTable::setTable(const lang::String& key, const LuaTable& value)
{
	setTable(key.c_str(), &value);
}

void LuaTable::setTable(int key, const LuaTable& value)
{
	setField(*this, key, [&value](lua_State* lua) { LuaState::pushTable(lua, &value); });
}

void LuaTable::remove(const char* key) { removeField(*this, key); }
void LuaTable::remove(const lang::String& key) { removeField(*this, key); }
void LuaTable::remove(int key) { removeField(*this, key); }

float LuaTable::getNumber(const char* key) const { return numberField(*this, key); }
float LuaTable::getNumber(const lang::String& key) const { return numberField(*this, key); }
float LuaTable::getNumber(int key) const { return numberField(*this, key); }
lang::String LuaTable::getString(const char* key) const { return stringField(*this, key); }
lang::String LuaTable::getString(const lang::String& key) const { return stringField(*this, key); }
lang::String LuaTable::getString(int key) const { return stringField(*this, key); }
bool LuaTable::getBoolean(const char* key) const { return booleanField(*this, key); }
bool LuaTable::getBoolean(const lang::String& key) const { return booleanField(*this, key); }
bool LuaTable::getBoolean(int key) const { return booleanField(*this, key); }
LuaTable LuaTable::getTable(const char* key) const { return tableField(*this, key); }
LuaTable LuaTable::getTable(const lang::String& key) const { return tableField(*this, key); }
LuaTable LuaTable::getTable(int key) const { return tableField(*this, key); }

int LuaTable::size() const
{
	// The table's position when pushed with the nil first key above it.
	constexpr int TABLE_POSITION = -2;
	// Without a state there is no stack to trace, so the error carries the no-call-stack text.
	if (!m_state)
		LuaState::throwTypeError(nullptr, TABLE_POSITION, LuaState::TABLE, LuaState::NIL);
	LuaStackRestore restore(m_state);
	lua_State* lua = m_state->interpreter();
	LuaState::pushTable(lua, this);
	lua_pushnil(lua);
	int count = 0;
	// lua_next leaves the key on the stack for the next step once the value is popped. Every pair
	// counts, not only the array part: {1, 2, x = 3} gives 3. LuaState::next checks that -2 is a
	// table, so a handle whose reference is negative, which pushes nil, throws here.
	while (m_state->next(TABLE_POSITION))
	{
		lua_pop(lua, 1);
		++count;
	}
	return count;
}

void LuaTable::pushMember(const char* key) const
{
	lua_State* lua = boundInterpreter(*this);
	LuaState::pushTable(lua, this);
	pushField(lua, key);
	// The table is removed and nothing is restored, so the caller gets exactly one value above its
	// previous stack and must pop it.
	lua_remove(lua, -2);
}

void LuaTable::read(io::InputStream* in)
{
	// The stream's own text names the chunk in errors.
	read(in, in->toString());
}

void LuaTable::read(io::InputStream* in, const lang::String& name)
{
	readWithin(in, name, nullptr);
}

void LuaTable::read(io::InputStream* in, const lang::String& name, const Budget& budget)
{
	readWithin(in, name, &budget);
}

void LuaTable::readWithin(io::InputStream* in, const lang::String& name, const Budget* budget)
{
	// The position of the environment when compile checks it.
	constexpr int ENV_POSITION = -1;
	if (!m_state)
		LuaState::throwTypeError(nullptr, ENV_POSITION, LuaState::TABLE, LuaState::NIL);
	// sourceOnly is true, so a precompiled chunk is refused. This table becomes the chunk's
	// environment, so the globals it sets land here. The reader stops after in->available() bytes.
	// A null budget means no limits.
	m_state->load(in, in->available(), name, this, true, budget);
}

void LuaTable::write(io::OutputStream* out, int indent, bool commas) const
{
	if (!m_state)
		LuaState::throwTypeError(nullptr, -1, LuaState::TABLE, LuaState::NIL);
	lua_State* lua = m_state->interpreter();
	LuaStackRestore restore(lua);
	LuaState::pushTable(lua, this);
	// writeEntries gets the table's absolute index, which stays valid as the writer pushes more
	// above it.
	LuaTableWriter(lua, out).writeEntries(lua_gettop(lua), indent, commas, 0);
}

bool LuaTable::writesEntry(LuaState* state, int key, int value)
{
	// state is dereferenced, so it must not be null.
	return LuaTableWriter::writesEntry(state->interpreter(), key, value);
}

void LuaTable::writeValue(io::OutputStream* out, int index, int indent) const
{
	lua_State* lua = boundInterpreter(*this);
	LuaStackRestore restore(lua);
	// Nothing is pushed before the call, so a relative index still means what it did for the
	// caller.
	LuaTableWriter(lua, out).writeValue(index, indent, 0);
}

} // lua
