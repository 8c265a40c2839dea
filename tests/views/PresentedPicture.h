#ifndef TESTS_VIEWS_PRESENTEDPICTURE_H
#define TESTS_VIEWS_PRESENTEDPICTURE_H

#include "ViewPixels.h"
#include "headless/HeadlessDrawable.h"
#include <platform/Application.h>
#include <platform/HeadlessApplication.h>
#include <EGL/egl.h>
#include <GLES/gl.h>
#include <GLES/glext.h>
#include <memory>
#include <vector>

// A game's picture as the headless drawable presents it: a texture of the screen's size in 8-bit
// RGBA or RGB 5-6-5, cleared to a colour, presented and read back with the views of the
// application's screen laid over it. Owns its GL objects and the drawable's context, current while
// it lives.
class PresentedPicture
{
public:
	PresentedPicture(platform::HeadlessApplication& application, bool rgba8) :
		m_context(application.createGLContext()),
		m_drawable(static_cast<platform::HeadlessDrawable&>(*m_context))
	{
		glGenTextures(1, &m_texture);
		glBindTexture(GL_TEXTURE_2D, m_texture);
		if (rgba8)
			glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, WIDTH, HEIGHT, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
		else
			glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, WIDTH, HEIGHT, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, nullptr);
		proc<PFNGLGENFRAMEBUFFERSOESPROC>("glGenFramebuffersOES")(1, &m_framebuffer);
		proc<PFNGLBINDFRAMEBUFFEROESPROC>("glBindFramebufferOES")(GL_FRAMEBUFFER_OES, m_framebuffer);
		proc<PFNGLFRAMEBUFFERTEXTURE2DOESPROC>("glFramebufferTexture2DOES")(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES,
			GL_TEXTURE_2D, m_texture, 0);
	}

	~PresentedPicture()
	{
		proc<PFNGLBINDFRAMEBUFFEROESPROC>("glBindFramebufferOES")(GL_FRAMEBUFFER_OES, 0);
		proc<PFNGLDELETEFRAMEBUFFERSOESPROC>("glDeleteFramebuffersOES")(1, &m_framebuffer);
		glDeleteTextures(1, &m_texture);
	}

	// Clears the picture to the colour (0 to 1 a channel), presents it and reads it back.
	void present(float red, float green, float blue)
	{
		proc<PFNGLBINDFRAMEBUFFEROESPROC>("glBindFramebufferOES")(GL_FRAMEBUFFER_OES, m_framebuffer);
		glClearColor(red, green, blue, 1);
		glClear(GL_COLOR_BUFFER_BIT);
		m_drawable.present(m_texture);
		m_pixels = m_drawable.readPresented();
	}

	// A pixel of the game's picture itself at a point of the screen (origin top left), as the GL
	// reads its format, opaque.
	Pixel drawnAt(int x, int y) const
	{
		proc<PFNGLBINDFRAMEBUFFEROESPROC>("glBindFramebufferOES")(GL_FRAMEBUFFER_OES, m_framebuffer);
		uint8_t p[4] = {};
		glReadPixels(x, HEIGHT - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
		return Pixel{p[0], p[1], p[2], 255};
	}

	// The picture last read back, rows bottom to top.
	const std::vector<uint8_t>& pixels() const { return m_pixels; }

	// A pixel of the picture last presented at a point of the screen (origin top left), opaque.
	Pixel at(int x, int y) const
	{
		const uint8_t* p = &m_pixels[(static_cast<size_t>(HEIGHT - 1 - y) * WIDTH + x) * 4];
		return Pixel{p[0], p[1], p[2], 255};
	}

private:
	static constexpr int WIDTH = platform::Application::SCREEN_WIDTH;
	static constexpr int HEIGHT = platform::Application::SCREEN_HEIGHT;

	template <class F>
	static F proc(const char* name)
	{
		return reinterpret_cast<F>(eglGetProcAddress(name));
	}

	std::unique_ptr<platform::GLContext> m_context;
	platform::HeadlessDrawable& m_drawable;
	GLuint m_texture = 0;
	GLuint m_framebuffer = 0;
	std::vector<uint8_t> m_pixels;
};

#endif
