#ifndef PLATFORM_GLFENCE_H
#define PLATFORM_GLFENCE_H

namespace platform {

// A mark placed after the commands given so far to the GL context current at its making (which it
// flushes), through EGL; tells whether the GL has carried them all out. Owned by its maker; lives
// no longer than the EGL display it was made on.
class GLFence
{
public:
	// Without EGL fences (no EGL context current, or no fence support) the mark never reads as passed.
	GLFence();
	~GLFence();
	GLFence(const GLFence&) = delete;
	GLFence& operator=(const GLFence&) = delete;

	// Whether every command before the mark is done; never waits.
	bool passed() const;

private:
	void* m_display = nullptr;
	void* m_sync = nullptr;
};

} // platform

#endif
