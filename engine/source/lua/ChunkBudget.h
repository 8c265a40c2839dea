#ifndef LUA_CHUNKBUDGET_H
#define LUA_CHUNKBUDGET_H

#include <lang/String.h>
#include <lang/ThreadClock.h>
#include <lua/LuaTable.h>
#include <csignal>
#include <cstddef>
#include <ctime>
#include <lua.h>

namespace lua {

// Holds one chunk of outside data to a LuaTable::Budget while it compiles and runs on an
// interpreter thread: string values lose their methods (the string library's C functions run for
// as long as their arguments ask, unseen by any instruction count), the allocator refuses growth
// past the bytes and any block past the largest, and a count hook stops the run after the
// instructions or past the deadline. The deadline is on the thread's own processor time
// (lang::ThreadClock), so what the machine does to the thread does not spend it, and it does not
// wait for the count: a timer on that clock signals the thread when it passes, and the signal's
// handler sets the hook to run at the next instruction, as the interpreter's own interrupt does;
// one instruction that compares long strings takes tens of milliseconds, a thousand of them tens of
// seconds. The compiler runs no instructions: its reader asks textCutOff between slices of the
// text. The interpreter's own allocator, hook and string methods are back when it goes. Lives for
// one read on the thread that made it; owns its timer.
class ChunkBudget
{
public:
	ChunkBudget(lua_State* lua, const LuaTable::Budget& budget);
	~ChunkBudget();
	ChunkBudget(const ChunkBudget&) = delete;
	ChunkBudget& operator=(const ChunkBudget&) = delete;

	// When the chunk named name ran out of its budget, throws LuaException "{0} ran past its budget
	// of {1} instructions", "{0} took more than its budget of {1} bytes", "{0} asked for a block of
	// more than {1} bytes" or "{0} ran past its deadline of {1} ms of processor time"; otherwise does
	// nothing.
	void throwIfSpent(const lang::String& name) const;
	// Whether the compiler is to get no more of the chunk's text: true once the deadline passed,
	// which is then the part that ran out. Sees the deadline's signal at once and looks at the
	// clock itself every few calls.
	bool textCutOff();

private:
	// The part of the budget that ran out first.
	enum class Spent
	{
		NOTHING,
		INSTRUCTIONS,
		BYTES,
		BLOCK,
		TIME,
	};

	static void* allocate(void* data, void* block, size_t oldSize, size_t newSize);
	static void count(lua_State* lua, lua_Debug* record);
	// The handler of the deadline's signal: marks the chunk that this thread runs late and has the
	// hook run at its next instruction.
	static void deadlinePassed(int signal);
	// Arms the timer of the deadline; without one (no timer, or the signal blocked on this thread)
	// the count hook's looks at the clock alone stop the chunk.
	void armTimer();
	// Instructions until the next look: a clock step, or what is left when that is less.
	int nextStep() const;
	void spend(Spent part);

	lua_State* m_lua;
	LuaTable::Budget m_budget;
	lua_Alloc m_allocate;
	void* m_allocateData;
	lua_Hook m_hook;
	int m_hookMask;
	int m_hookCount;
	// Registry reference of the strings' metatable (LUA_REFNIL when they had none).
	int m_stringMethods;
	// Bytes the chunk may still take; what it frees of older blocks counts in its favour.
	long long m_bytesLeft;
	// Instructions the chunk may still run, and those the hook counts down before its next look.
	long long m_instructionsLeft;
	int m_step;
	lang::ThreadClock::time_point m_deadline;
	// Calls of textCutOff so far.
	int m_slices;
	Spent m_spent;
	// Set by the deadline's signal; read by the count hook on the same thread.
	volatile std::sig_atomic_t m_late;
	timer_t m_timer;
	bool m_timerArmed;
	// The budget that this thread's deadline signal stops, and the one it stopped before this one.
	static thread_local ChunkBudget* volatile s_watched;
	ChunkBudget* m_previouslyWatched;
};

} // lua

#endif
