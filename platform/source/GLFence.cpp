/*
 * Wraps an EGL fence sync. The constructor makes one only when a display and context are current,
 * else display and sync stay null. Then passed() reads false and the destructor destroys nothing.
 */
#include "GLFence.h"
#include <EGL/egl.h>

namespace platform {

GLFence::GLFence()
{
	EGLDisplay display = eglGetCurrentDisplay();
	if (display == EGL_NO_DISPLAY || eglGetCurrentContext() == EGL_NO_CONTEXT)
		return;
	EGLSync sync = eglCreateSync(display, EGL_SYNC_FENCE, nullptr);
	if (sync == EGL_NO_SYNC)
		return;
	m_display = display;
	m_sync = sync;
}

GLFence::~GLFence()
{
	if (m_sync)
		eglDestroySync(static_cast<EGLDisplay>(m_display), static_cast<EGLSync>(m_sync));
}

bool GLFence::passed() const
{
	// A timeout of 0 checks the fence's state without blocking.
	return m_sync && eglClientWaitSync(static_cast<EGLDisplay>(m_display), static_cast<EGLSync>(m_sync), 0, 0) ==
		EGL_CONDITION_SATISFIED;
}

} // platform
