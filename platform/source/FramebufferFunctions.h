#ifndef PLATFORM_FRAMEBUFFERFUNCTIONS_H
#define PLATFORM_FRAMEBUFFERFUNCTIONS_H

#include <GLES/gl.h>
#include <GLES/glext.h>

namespace platform {

// The OES framebuffer entry points, which the GL library does not export: looked up once, through
// EGL, the first time a framebuffer is needed. Valid for the process's lifetime.
struct FramebufferFunctions
{
	PFNGLGENFRAMEBUFFERSOESPROC gen;
	PFNGLDELETEFRAMEBUFFERSOESPROC remove;
	PFNGLBINDFRAMEBUFFEROESPROC bind;
	PFNGLFRAMEBUFFERTEXTURE2DOESPROC attach;
};

const FramebufferFunctions& framebuffers();

} // platform

#endif
