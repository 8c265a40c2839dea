/*
 * Tests ByteTempBuffer, which takes blocks rounded up to 16 bytes from the arena in lang_Globals
 * and falls back to the heap when the arena runs out of slots or bytes, plus single checks of
 * GlobalStorage, Math and System. The arena is shared by the whole process, so each test expects
 * it empty when it starts and leaves it so.
 */
#include <lang/TempBuffer.h>
#include <lang/Globals.h>
#include <lang/GlobalStorage.h>
#include <lang/Math.h>
#include <lang/System.h>
#include <gtest/gtest.h>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

using lang::ByteTempBuffer;
using lang::lang_Globals;

namespace {

lang_Globals& arena()
{
	return lang_Globals::get();
}

} // namespace

TEST(ByteTempBuffer, SizesRoundUpToSixteen)
{
	struct Case
	{
		int request;
		int size;
	};
	// Negative requests count as zero, and 17 rounds up to 32; even a zero-size buffer must have a
	// non-null pointer.
	for (const Case& c : {Case{0, 0}, Case{1, 16}, Case{16, 16}, Case{17, 32}, Case{-5, 0}})
	{
		const int before = arena().used();
		ByteTempBuffer buffer(c.request);
		EXPECT_EQ(c.size, buffer.size()) << c.request;
		EXPECT_EQ(before + c.size, arena().used());
		EXPECT_NE(nullptr, buffer.data());
		EXPECT_FALSE(buffer.fromHeap());
	}
	EXPECT_EQ(0, arena().used());
	EXPECT_EQ(0, arena().slotsInUse());
}

TEST(ByteTempBuffer, OutOfOrderReleaseKeepsBytesUntilTopIsFree)
{
	auto p = std::make_unique<ByteTempBuffer>(10);
	auto q = std::make_unique<ByteTempBuffer>(20);
	auto r = std::make_unique<ByteTempBuffer>(30);
	EXPECT_EQ(16 + 32 + 32, arena().used());
	EXPECT_EQ(p->data() + 16, q->data());

	// The arena frees only from its top: with r still held, releasing q and p leaves all 16 + 32 +
	// 32 = 80 bytes and three slots counted, and releasing r then frees everything.
	q.reset();
	p.reset();
	EXPECT_EQ(80, arena().used());
	EXPECT_EQ(3, arena().slotsInUse());
	r.reset();
	EXPECT_EQ(0, arena().used());
	EXPECT_EQ(0, arena().slotsInUse());

	ByteTempBuffer unused;
	EXPECT_EQ(nullptr, unused.data());
}

TEST(ByteTempBuffer, ExhaustedArenaFallsBackToHeap)
{
	std::vector<std::unique_ptr<ByteTempBuffer>> buffers;
	// Filling every slot with one-byte buffers uses only SLOT_COUNT * 16 bytes, so the next buffer
	// goes to the heap for lack of a slot, not of bytes.
	for (int i = 0; i < lang_Globals::SLOT_COUNT; ++i)
		buffers.push_back(std::make_unique<ByteTempBuffer>(1));
	ByteTempBuffer thirtyThird(64);
	EXPECT_TRUE(thirtyThird.fromHeap());
	EXPECT_EQ(64, thirtyThird.size());
	std::memset(thirtyThird.data(), 0x5A, 64);
	EXPECT_EQ(lang_Globals::SLOT_COUNT * 16, arena().used());
	buffers.clear();
	EXPECT_EQ(0, arena().used());

	ByteTempBuffer half(lang_Globals::ARENA_SIZE / 2);
	// With half the arena held, one byte more than the other half cannot fit, while exactly half
	// more still can, as rest shows.
	ByteTempBuffer tooMuch(lang_Globals::ARENA_SIZE / 2 + 1);
	EXPECT_FALSE(half.fromHeap());
	EXPECT_TRUE(tooMuch.fromHeap());
	ByteTempBuffer huge(lang_Globals::ARENA_SIZE * 4);
	EXPECT_TRUE(huge.fromHeap());
	// Heap fallbacks keep the 16-byte alignment of arena blocks.
	EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(huge.data()) % 16);
	huge.data()[lang_Globals::ARENA_SIZE * 4 - 1] = 1;
	ByteTempBuffer rest(lang_Globals::ARENA_SIZE / 2);
	EXPECT_FALSE(rest.fromHeap());
	EXPECT_EQ(lang_Globals::ARENA_SIZE, arena().used());
}

TEST(GlobalStorage, ArenaLivesInSlotOne)
{
	arena();
	EXPECT_EQ(&arena(), lang::GlobalStorage::sm_instance[lang::GlobalStorage::SLOT_LANG_GLOBALS]);
}

TEST(Math, RandomStaysInUnitInterval)
{
	for (int i = 0; i < 1000; ++i)
	{
		const float r = lang::Math::random();
		EXPECT_GE(r, 0.0f);
		EXPECT_LE(r, 1.0f);
	}
}

// Between two readings of the system's seconds, however far apart the machine puts them; the
// seconds' own clock may lag the finer one by a tick.
TEST(System, CurrentTimeMicrosIsWallClock)
{
	const int64_t before = static_cast<int64_t>(time(nullptr));
	const int64_t seconds = lang::System::currentTimeMicros() / 1000000;
	const int64_t after = static_cast<int64_t>(time(nullptr));
	EXPECT_LE(before, seconds);
	EXPECT_LE(seconds, after + 1);
}
