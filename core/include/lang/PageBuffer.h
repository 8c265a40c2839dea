#ifndef LANG_PAGEBUFFER_H
#define LANG_PAGEBUFFER_H

#include <cstddef>

namespace lang {

// Zero-filled bytes in pages of their own, for a large buffer that lives briefly (pixels on their
// way to the GL). The pages come fresh from the system, so the zeros cost no writes; a buffer of
// half a large page or more is rounded up to whole large pages and mapped in them where the system
// allows, each touched with one page fault instead of one per small page. Owned by its holder,
// given back to the system whole when destroyed; not copyable.
class PageBuffer
{
public:
	// Bytes of a large page, the unit a buffer of half of one or more is rounded up to.
	static constexpr size_t LARGE_PAGE = size_t(2) << 20;

	// Throws OutOfMemoryException when the system has no pages for it. An empty buffer maps nothing.
	explicit PageBuffer(size_t size);
	~PageBuffer();
	PageBuffer(const PageBuffer&) = delete;
	PageBuffer& operator=(const PageBuffer&) = delete;

	unsigned char* data() const { return m_data; }
	size_t size() const { return m_size; }

private:
	unsigned char* m_data;
	size_t m_size;
	// What was mapped: the data and the alignment slack around it.
	void* m_mapping;
	size_t m_mapped;
};

} // lang

#endif
