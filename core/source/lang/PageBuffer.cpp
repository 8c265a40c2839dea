#include <lang/PageBuffer.h>
#include <lang/OutOfMemoryException.h>
#include <cstdint>
#include <sys/mman.h>

namespace lang {

PageBuffer::PageBuffer(size_t size) :
	m_data(nullptr),
	m_size(size),
	m_mapping(nullptr),
	m_mapped(0)
{
	if (size == 0)
		return;
	const bool large = size >= LARGE_PAGE / 2;
	const size_t rounded = large ? (size + LARGE_PAGE - 1) / LARGE_PAGE * LARGE_PAGE : size;
	// A large buffer is mapped with a large page of slack and starts at its first large page boundary.
	m_mapped = large ? rounded + LARGE_PAGE : rounded;
	m_mapping = mmap(nullptr, m_mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
	if (m_mapping == MAP_FAILED)
	{
		m_mapping = nullptr;
		throw_OutOfMemoryException();
	}
	const uintptr_t start = reinterpret_cast<uintptr_t>(m_mapping);
	m_data = reinterpret_cast<unsigned char*>(large ? (start + LARGE_PAGE - 1) / LARGE_PAGE * LARGE_PAGE : start);
	// Only advice: where the system has no large pages to give, the small ones serve.
	if (large)
		madvise(m_data, rounded, MADV_HUGEPAGE);
}

PageBuffer::~PageBuffer()
{
	if (m_mapping)
		munmap(m_mapping, m_mapped);
}

} // lang
