#include <lang/LargePageHeap.h>
#include <lang/PageBuffer.h>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <mutex>
#include <sys/mman.h>

namespace lang {

void LargePageHeap::reserve(size_t bytes)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
	(void)bytes;
#else
	static std::once_flag reserved;
	std::call_once(reserved, [bytes] {
		mallopt(M_MMAP_THRESHOLD, (int)HEAP_BLOCK_LIMIT);
		mallopt(M_TRIM_THRESHOLD, (int)KEPT_FREE_TOP);
		// A block taken and given back at once stays as the free top of the heap: what the process
		// allocates next is carved from it, in the large pages advised here.
		void* block = std::malloc(bytes);
		if (!block)
			return;
		const uintptr_t start = reinterpret_cast<uintptr_t>(block);
		const uintptr_t first = (start + PageBuffer::LARGE_PAGE - 1) / PageBuffer::LARGE_PAGE * PageBuffer::LARGE_PAGE;
		const uintptr_t end = (start + bytes) / PageBuffer::LARGE_PAGE * PageBuffer::LARGE_PAGE;
		if (end > first)
			madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
		std::free(block);
	});
#endif
}

} // lang
