/*
 * Fills the OES framebuffer function table once, on the first call, by looking up each name
 * through eglGetProcAddress. The function-local static makes every later call return the same
 * table.
 */
#include "FramebufferFunctions.h"
#include <EGL/egl.h>

namespace platform {

namespace {

template <class F>
F lookUp(const char* name)
{
	return reinterpret_cast<F>(eglGetProcAddress(name));
}

} // namespace

const FramebufferFunctions& framebuffers()
{
	static const FramebufferFunctions functions{
		lookUp<PFNGLGENFRAMEBUFFERSOESPROC>("glGenFramebuffersOES"),
		lookUp<PFNGLDELETEFRAMEBUFFERSOESPROC>("glDeleteFramebuffersOES"),
		lookUp<PFNGLBINDFRAMEBUFFEROESPROC>("glBindFramebufferOES"),
		lookUp<PFNGLFRAMEBUFFERTEXTURE2DOESPROC>("glFramebufferTexture2DOES"),
	};
	return functions;
}

} // platform
