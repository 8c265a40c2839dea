#ifndef WORLD_SAVETEXT_H
#define WORLD_SAVETEXT_H

#include <io/ByteArrayOutputStream.h>
#include <io/OutputStream.h>
#include <lang/ThreadClock.h>

/**
 * The Lua-table text of a save while the game's writer writes it, kept or only counted, and
 * stopped once it would pass the room it was given: a table that holds another twice at each of
 * many levels is written out whole at each, and its text could outgrow any memory. A check of a
 * save also stops it at its deadline. Owned by its writer for one write, on one thread.
 */
class SaveText : public io::OutputStream
{
public:
	/**
	 * room: the most bytes the text may take; keep: whether bytes() keeps them; deadline: on the
	 * writing thread's processor time, looked at every CLOCK_STEP_BYTES.
	 */
	SaveText(long long room, bool keep, lang::ThreadClock::time_point deadline = lang::ThreadClock::time_point::max());

	/**
	 * Throws io::IOException "its text is longer than the {0} bytes it has room for" when the
	 * bytes do not fit; they are then not taken, and full() is true. Throws io::IOException "its
	 * writing ran past its deadline" once that passed; late() is then true.
	 */
	void write(const void* data, int size) override;
	lang::String toString() const override;

	long long length() const { return m_length; }
	bool full() const { return m_full; }
	bool late() const { return m_late; }
	/** The text so far, when kept. */
	const lang::Array<unsigned char>& bytes() const { return m_kept.array(); }

	/** Bytes of text written between looks at the clock. */
	static constexpr long long CLOCK_STEP_BYTES = 64 * 1024;

private:
	long long m_room;
	bool m_keep;
	lang::ThreadClock::time_point m_deadline;
	long long m_length;
	long long m_nextLook;
	bool m_full;
	bool m_late;
	io::ByteArrayOutputStream m_kept;
};

#endif
