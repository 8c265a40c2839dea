#include <lang/LargePageHeap.h>
#include <gtest/gtest.h>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct Mapping
{
	std::string name;
	std::string flags;
};

// The mapping of this process that holds address, as /proc/self/smaps describes it.
Mapping mappingOf(const void* address)
{
	const uintptr_t at = reinterpret_cast<uintptr_t>(address);
	std::ifstream smaps("/proc/self/smaps");
	std::string line;
	bool inside = false;
	Mapping found;
	while (std::getline(smaps, line))
	{
		uintptr_t start = 0;
		uintptr_t end = 0;
		char dash = 0;
		std::istringstream fields(line);
		if (fields >> std::hex >> start >> dash >> end && dash == '-')
		{
			inside = start <= at && at < end;
			if (inside)
			{
				std::string permissions, offset, device, inode;
				fields >> permissions >> offset >> device >> inode;
				std::getline(fields >> std::ws, found.name);
			}
		}
		else if (inside && line.rfind("VmFlags:", 0) == 0)
			found.flags = line.substr(8) + " ";
	}
	return found;
}

// After the reserve, a block of several megabytes (a texture's copy) comes from the heap, in memory
// advised for large pages, not from a mapping of its own in small pages.
TEST(LargePageHeap, LargeBlocksComeFromTheHeapInLargePages)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
	GTEST_SKIP() << "the sanitizer's allocator is not glibc's heap";
#endif
	const size_t megabyte = size_t(1) << 20;
	lang::LargePageHeap::reserve(16 * megabyte);
	lang::LargePageHeap::reserve(1);

	unsigned char* block = static_cast<unsigned char*>(std::malloc(8 * megabyte));
	ASSERT_NE(nullptr, block);
	const Mapping middle = mappingOf(block + 4 * megabyte);
	std::free(block);
	EXPECT_EQ("[heap]", middle.name);
	EXPECT_NE(std::string::npos, middle.flags.find(" hg ")) << middle.flags;
}

} // namespace
