#ifndef LANG_LARGEPAGEHEAP_H
#define LANG_LARGEPAGEHEAP_H

#include <cstddef>

namespace lang {

// The process heap made ready for a start-up that fills fresh memory fast: the GL's copies of
// textures, its buffers and its compiler's work. Each first touch of a small page is a page fault,
// on a virtual machine the largest single cost of a start; a large page takes one fault for 512 of
// them. reserve() grows the heap once by the given bytes and asks the system to back them with
// large pages, and keeps blocks of up to HEAP_BLOCK_LIMIT in the heap (not in mappings of their
// own, which would come in small pages) so that the GL's large allocations land there. Process-wide
// and for the process's lifetime; only advice, so a system without large pages runs as before.
class LargePageHeap
{
public:
	// Blocks up to this size come from the heap, in bytes (glibc's default sends those over
	// 128 KiB to mappings of their own).
	static constexpr size_t HEAP_BLOCK_LIMIT = size_t(32) << 20;
	// Free memory at the top of the heap kept rather than given back to the system, in bytes.
	static constexpr size_t KEPT_FREE_TOP = size_t(64) << 20;

	// Grows the heap by bytes in large pages. Once per process: later calls do nothing. Does
	// nothing where the heap is not glibc's (a sanitizer's allocator).
	static void reserve(size_t bytes);
};

} // lang

#endif
