#include <world/SaveText.h>

#include <io/IOException.h>
#include <lang/Format.h>

SaveText::SaveText(long long room, bool keep) :
	m_room(room),
	m_keep(keep),
	m_length(0),
	m_full(false)
{
}

void SaveText::write(const void* data, int size)
{
	if (size > m_room - m_length)
	{
		m_full = true;
		lang::throwError(io::IOException(lang::Format("its text is longer than the {0} bytes it has room for", m_room)));
	}
	m_length += size;
	if (m_keep)
		m_kept.write(data, size);
}

lang::String SaveText::toString() const
{
	return "the text of a save";
}
