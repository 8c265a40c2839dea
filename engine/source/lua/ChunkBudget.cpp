#include "ChunkBudget.h"

#include <lang/Format.h>
#include <lua/LuaException.h>
#include <algorithm>
#include <atomic>
#include <lauxlib.h>
#include <mutex>
#include <pthread.h>
#include <unistd.h>

// The field of a sigevent that names the thread a signal goes to (SIGEV_THREAD_ID).
#ifndef sigev_notify_thread_id
#define sigev_notify_thread_id _sigev_un._tid
#endif

namespace lua {

namespace {

// Instructions between looks at the clock and at the instruction count. The deadline's timer
// stops a chunk sooner; without it the deadline is seen within this many instructions.
constexpr int CLOCK_STEP = 1000;
// Slices of text that the compiler gets between looks at the clock, when no signal came.
constexpr int SLICES_PER_LOOK = 16;
// The real-time signal of the deadline's timer, above the first free one: it goes only to the
// thread that armed its timer, and its handler does nothing on a thread that runs no chunk.
constexpr int DEADLINE_SIGNAL_ABOVE_FIRST = 4;

int deadlineSignal()
{
	return SIGRTMIN + DEADLINE_SIGNAL_ABOVE_FIRST;
}

// Sets the metatable that every string value shares to the value on the top, which is popped.
void setStringMetatable(lua_State* lua)
{
	lua_pushliteral(lua, "");
	lua_insert(lua, -2);
	lua_setmetatable(lua, -2);
	lua_pop(lua, 1);
}

} // namespace

ChunkBudget::ChunkBudget(lua_State* lua, const LuaTable::Budget& budget) :
	m_lua(lua),
	m_budget(budget),
	m_allocate(lua_getallocf(lua, &m_allocateData)),
	m_hook(lua_gethook(lua)),
	m_hookMask(lua_gethookmask(lua)),
	m_hookCount(lua_gethookcount(lua)),
	m_stringMethods(LUA_REFNIL),
	m_bytesLeft(budget.bytes),
	m_instructionsLeft(budget.instructions),
	m_step(0),
	m_deadline(lang::ThreadClock::now() + std::chrono::milliseconds(budget.milliseconds)),
	m_slices(0),
	m_spent(Spent::NOTHING),
	m_late(0),
	m_timer(),
	m_timerArmed(false),
	m_previouslyWatched(s_watched)
{
	lua_pushliteral(lua, "");
	if (!lua_getmetatable(lua, -1))
		lua_pushnil(lua);
	m_stringMethods = luaL_ref(lua, LUA_REGISTRYINDEX);
	lua_pop(lua, 1);
	lua_pushnil(lua);
	setStringMetatable(lua);
	m_step = nextStep();
	lua_sethook(lua, count, LUA_MASKCOUNT, m_step);
	// Last, so that the steps above are not charged to the chunk.
	lua_setallocf(lua, allocate, this);
	armTimer();
}

ChunkBudget::~ChunkBudget()
{
	// A signal that comes after this finds no chunk to stop; the timer's own signal, if it was
	// sent, has come by the time its deletion returns.
	s_watched = m_previouslyWatched;
	std::atomic_signal_fence(std::memory_order_seq_cst);
	if (m_timerArmed)
		timer_delete(m_timer);
	lua_setallocf(m_lua, m_allocate, m_allocateData);
	lua_sethook(m_lua, m_hook, m_hookMask, m_hookCount);
	lua_rawgeti(m_lua, LUA_REGISTRYINDEX, m_stringMethods);
	setStringMetatable(m_lua);
	luaL_unref(m_lua, LUA_REGISTRYINDEX, m_stringMethods);
}

void ChunkBudget::throwIfSpent(const lang::String& name) const
{
	switch (m_spent)
	{
	case Spent::INSTRUCTIONS:
		lang::throwError(LuaException(lang::Format("{0} ran past its budget of {1} instructions", name, m_budget.instructions)));
	case Spent::BYTES:
		lang::throwError(LuaException(lang::Format("{0} took more than its budget of {1} bytes", name, m_budget.bytes)));
	case Spent::BLOCK:
		lang::throwError(LuaException(lang::Format("{0} asked for a block of more than {1} bytes", name, m_budget.blockBytes)));
	case Spent::TIME:
		lang::throwError(LuaException(lang::Format("{0} ran past its deadline of {1} ms of processor time", name, m_budget.milliseconds)));
	case Spent::NOTHING:
		break;
	}
}

bool ChunkBudget::textCutOff()
{
	if (!m_late && m_slices++ % SLICES_PER_LOOK == 0 && lang::ThreadClock::now() >= m_deadline)
		m_late = 1;
	if (!m_late)
		return false;
	spend(Spent::TIME);
	return true;
}

thread_local ChunkBudget* volatile ChunkBudget::s_watched = nullptr;

void ChunkBudget::armTimer()
{
	const long long left = std::chrono::duration_cast<std::chrono::nanoseconds>(m_deadline - lang::ThreadClock::now()).count();
	if (left <= 0)
		return;
	static std::once_flag handlerInstalled;
	std::call_once(handlerInstalled, [] {
		struct sigaction action = {};
		action.sa_handler = deadlinePassed;
		sigemptyset(&action.sa_mask);
		action.sa_flags = SA_RESTART;
		sigaction(deadlineSignal(), &action, nullptr);
	});
	sigset_t blocked;
	if (pthread_sigmask(SIG_BLOCK, nullptr, &blocked) != 0 || sigismember(&blocked, deadlineSignal()))
		return;
	sigevent event = {};
	event.sigev_notify = SIGEV_THREAD_ID;
	event.sigev_signo = deadlineSignal();
	event.sigev_notify_thread_id = gettid();
	if (timer_create(CLOCK_THREAD_CPUTIME_ID, &event, &m_timer) != 0)
		return;
	m_timerArmed = true;
	s_watched = this;
	std::atomic_signal_fence(std::memory_order_seq_cst);
	constexpr long long NANOSECONDS = 1000000000LL;
	itimerspec when = {};
	when.it_value.tv_sec = static_cast<time_t>(left / NANOSECONDS);
	when.it_value.tv_nsec = static_cast<long>(left % NANOSECONDS);
	timer_settime(m_timer, 0, &when, nullptr);
}

// Only stores that the interrupted thread reads again: the flag, and the hook's fields, which the
// interpreter reads before each instruction.
void ChunkBudget::deadlinePassed(int)
{
	ChunkBudget* const budget = s_watched;
	if (!budget)
		return;
	budget->m_late = 1;
	lua_sethook(budget->m_lua, count, LUA_MASKCOUNT, 1);
}

int ChunkBudget::nextStep() const
{
	return static_cast<int>(std::max(1LL, std::min<long long>(CLOCK_STEP, m_instructionsLeft)));
}

// The first part to run out is the one the chunk is stopped for.
void ChunkBudget::spend(Spent part)
{
	if (m_spent == Spent::NOTHING)
		m_spent = part;
}

// Growth past the budget, and a block past the largest, are refused, which the interpreter raises
// as a memory error; shrinking never fails, as the interpreter requires.
void* ChunkBudget::allocate(void* data, void* block, size_t oldSize, size_t newSize)
{
	ChunkBudget* budget = static_cast<ChunkBudget*>(data);
	const long long growth = static_cast<long long>(newSize) - static_cast<long long>(oldSize);
	if (growth > budget->m_bytesLeft)
	{
		budget->spend(Spent::BYTES);
		return nullptr;
	}
	if (growth > 0 && newSize > static_cast<size_t>(std::max(0, budget->m_budget.blockBytes)))
	{
		budget->spend(Spent::BLOCK);
		return nullptr;
	}
	void* const result = budget->m_allocate(budget->m_allocateData, block, oldSize, newSize);
	if (result || newSize == 0)
		budget->m_bytesLeft -= growth;
	return result;
}

// Called after each step of instructions, or at the next instruction once the deadline's signal
// came; the budget is the allocator's data meanwhile.
void ChunkBudget::count(lua_State* lua, lua_Debug*)
{
	void* data = nullptr;
	lua_getallocf(lua, &data);
	ChunkBudget* budget = static_cast<ChunkBudget*>(data);
	if (!budget->m_late && lang::ThreadClock::now() < budget->m_deadline)
	{
		budget->m_instructionsLeft -= budget->m_step;
		if (budget->m_instructionsLeft <= 0)
		{
			budget->spend(Spent::INSTRUCTIONS);
			luaL_error(lua, "instruction budget spent");
		}
		budget->m_step = budget->nextStep();
		lua_sethook(lua, count, LUA_MASKCOUNT, budget->m_step);
		// A signal that came while the hook was set again had its setting overwritten.
		if (!budget->m_late)
			return;
	}
	budget->spend(Spent::TIME);
	luaL_error(lua, "deadline passed");
}

} // lua
