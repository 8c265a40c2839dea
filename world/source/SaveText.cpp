/*
 * Counts the bytes written into a save's text, optionally keeping a copy, and throws an
 * IOException once the text outgrows its room or runs past its thread-clock deadline.
 */
#include <world/SaveText.h>

#include <io/IOException.h>
#include <lang/Format.h>

SaveText::SaveText(long long room, bool keep, lang::ThreadClock::time_point deadline) :
	m_room(room),
	m_keep(keep),
	m_deadline(deadline),
	m_length(0),
	m_nextLook(CLOCK_STEP_BYTES),
	m_full(false),
	m_late(false)
{
}

void SaveText::write(const void* data, int size)
{
	if (size > m_room - m_length)
	{
		// The flag records that the room limit, not the deadline, stopped the write.
		m_full = true;
		lang::throwError(io::IOException(lang::Format("its text is longer than the {0} bytes it has room for", m_room)));
	}
	m_length += size;
	if (m_keep)
		m_kept.write(data, size);
	// The clock is read only once CLOCK_STEP_BYTES more bytes have arrived since the last look.
	if (m_length < m_nextLook)
		return;
	m_nextLook = m_length + CLOCK_STEP_BYTES;
	if (lang::ThreadClock::now() < m_deadline)
		return;
	m_late = true;
	lang::throwError(io::IOException(lang::Format("its writing ran past its deadline")));
}

lang::String SaveText::toString() const
{
	return "the text of a save";
}
