#ifndef PLATFORM_SHAREDLIBRARY_H
#define PLATFORM_SHAREDLIBRARY_H

#include <stdexcept>
#include <string>

namespace platform {

// A shared library opened by its soname when it is first needed instead of at program start, so
// that a run that never uses it does not load it and the libraries it pulls in. The handle is
// never closed: the entry points taken from it stay valid for the rest of the process.
class SharedLibrary
{
public:
	// Opens the library; throws std::runtime_error "Can't load <soname>: <reason>" when it can't.
	explicit SharedLibrary(const char* soname);

	// The entry point of that name; throws std::runtime_error naming it when the library lacks it.
	void* entry(const char* name) const;

	// Fills a table of entry points: each member takes the type of the function it stands for.
	template <class Function>
	void load(Function*& pointer, const char* name) const
	{
		pointer = reinterpret_cast<Function*>(entry(name));
	}

private:
	std::string m_soname;
	void* m_handle;
};

} // platform

#endif
