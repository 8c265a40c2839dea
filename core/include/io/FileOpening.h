#ifndef IO_FILEOPENING_H
#define IO_FILEOPENING_H

#include <sys/types.h>

namespace io {

// How the system's own file code opens a file by name (reading a whole file, replacing one,
// appending to a journal): the system's open(2), unless a Failure lives. Class operations only.
class FileOpening
{
public:
	// While one lives, every open through this class fails on every thread with the error given,
	// as when the process has no descriptor free (EMFILE): the failure where the code meets the
	// system, leaving the process's limits, and so the sanitizers' and libraries' own descriptors,
	// alone. Scoped to its block; one made inside another's life hands the earlier error back.
	class Failure
	{
	public:
		explicit Failure(int error);
		~Failure();
		Failure(const Failure&) = delete;
		Failure& operator=(const Failure&) = delete;

	private:
		int m_previous;
	};

	FileOpening() = delete;

	// open(2): the descriptor, or -1 with errno set.
	static int open(const char* path, int flags, mode_t mode = 0);
};

} // io

#endif
