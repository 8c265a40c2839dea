#include <io/FileOpening.h>
#include <atomic>
#include <cerrno>
#include <fcntl.h>

namespace io {

namespace {

// The errno value every open fails with while a Failure lives; 0 otherwise.
std::atomic<int> s_failure{0};

} // namespace

FileOpening::Failure::Failure(int error) :
	m_previous(s_failure.exchange(error))
{
}

FileOpening::Failure::~Failure()
{
	s_failure = m_previous;
}

int FileOpening::open(const char* path, int flags, mode_t mode)
{
	if (const int failure = s_failure.load())
	{
		errno = failure;
		return -1;
	}
	return ::open(path, flags, mode);
}

} // io
