#ifndef WORLD_SAVETEXT_H
#define WORLD_SAVETEXT_H

#include <io/ByteArrayOutputStream.h>
#include <io/OutputStream.h>

/**
 * The Lua-table text of a save while the game's writer writes it, kept or only counted, and
 * stopped once it would pass the room it was given: a table that holds another twice at each of
 * many levels is written out whole at each, and its text could outgrow any memory. Owned by its
 * writer for one write.
 */
class SaveText : public io::OutputStream
{
public:
	/** room: the most bytes the text may take; keep: whether bytes() keeps them. */
	SaveText(long long room, bool keep);

	/**
	 * Throws io::IOException "its text is longer than the {0} bytes it has room for" when the
	 * bytes do not fit; they are then not taken, and full() is true.
	 */
	void write(const void* data, int size) override;
	lang::String toString() const override;

	long long length() const { return m_length; }
	bool full() const { return m_full; }
	/** The text so far, when kept. */
	const lang::Array<unsigned char>& bytes() const { return m_kept.array(); }

private:
	long long m_room;
	bool m_keep;
	long long m_length;
	bool m_full;
	io::ByteArrayOutputStream m_kept;
};

#endif
