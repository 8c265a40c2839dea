#include <lang/PageBuffer.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdint>

using lang::PageBuffer;

namespace {

bool allZero(const PageBuffer& buffer)
{
	return std::all_of(buffer.data(), buffer.data() + buffer.size(), [](unsigned char b) { return b == 0; });
}

// Small and large buffers come zero-filled and writable to their last byte; a large one (half a
// large page or more) starts on a large-page boundary, so that the system can map it in large pages.
TEST(PageBuffer, ComesZeroFilledAndLargeOnesStartOnALargePage)
{
	for (size_t size : {size_t(1), size_t(3000), PageBuffer::LARGE_PAGE / 2, PageBuffer::LARGE_PAGE * 3 + 5})
	{
		PageBuffer buffer(size);
		ASSERT_NE(nullptr, buffer.data()) << size;
		EXPECT_EQ(size, buffer.size());
		EXPECT_TRUE(allZero(buffer)) << size;
		buffer.data()[0] = 1;
		buffer.data()[size - 1] = 2;
		if (size >= PageBuffer::LARGE_PAGE / 2)
		{
			EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(buffer.data()) % PageBuffer::LARGE_PAGE) << size;
		}
	}
	const PageBuffer empty(0);
	EXPECT_EQ(nullptr, empty.data());
	EXPECT_EQ(0u, empty.size());
}

} // namespace
