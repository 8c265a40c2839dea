/*
 * Opens the library with dlopen, binding every symbol at once outside the global scope, and turns
 * dlerror's text into exceptions.
 */
#include "SharedLibrary.h"
#include <dlfcn.h>

namespace platform {

namespace {

std::string reason()
{
	const char* error = dlerror();
	return error ? error : "unknown reason";
}

} // namespace

SharedLibrary::SharedLibrary(const char* soname) :
	m_soname(soname),
	m_handle(dlopen(soname, RTLD_NOW | RTLD_LOCAL))
{
	if (!m_handle)
		throw std::runtime_error("Can't load " + m_soname + ": " + reason());
}

void* SharedLibrary::entry(const char* name) const
{
	// Clears any earlier error, so the reason read after dlsym is its own.
	dlerror();
	void* address = dlsym(m_handle, name);
	if (!address)
		throw std::runtime_error("Can't find " + std::string(name) + " in " + m_soname + ": " + reason());
	return address;
}

} // platform
