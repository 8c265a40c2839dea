#include "HeadlessDrawable.h"
#include "../FramebufferFunctions.h"
#include <platform/HeadlessApplication.h>
#include <platform/views/Screen.h>
#include <EGL/egl.h>
#include <GLES/gl.h>
#include <GLES/glext.h>

namespace platform {

namespace {

// The drawable made current last; its EGL context itself is private to HeadlessGLContext.
const HeadlessDrawable* s_current = nullptr;

} // namespace

HeadlessDrawable::HeadlessDrawable(HeadlessApplication& application) :
	m_application(application)
{
	// The context is made current by its construction.
	s_current = this;
}

HeadlessDrawable::~HeadlessDrawable()
{
	if (m_presentContext)
	{
		m_presentContext->makeCurrent();
		framebuffers().remove(1, &m_composedFramebuffer);
		glDeleteTextures(1, &m_composedTexture);
		m_presentContext.reset();
	}
	if (m_compositor || m_readFramebuffer)
	{
		makeCurrent();
		m_compositor.reset();
		if (m_readFramebuffer)
			framebuffers().remove(1, &m_readFramebuffer);
	}
	if (s_current == this)
		s_current = nullptr;
	m_application.drawableDestroyed(this);
}

bool HeadlessDrawable::makeCurrent()
{
	m_context.makeCurrent();
	s_current = this;
	return true;
}

bool HeadlessDrawable::isCurrent() const
{
	return s_current == this && eglGetCurrentContext() != EGL_NO_CONTEXT;
}

void HeadlessDrawable::clearCurrent()
{
	eglMakeCurrent(eglGetCurrentDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
	s_current = nullptr;
}

bool HeadlessDrawable::present(unsigned texture)
{
	m_presented = texture;
	++m_presents;
	if (!m_compositor)
		m_compositor = std::make_unique<ScreenCompositor>();
	m_compositor->update(m_application.screen());
	// The frame goes to the driver as a shown one would: unflushed, the software rasterizer would
	// gather frame after frame into one ever larger batch and take its memory back from the
	// system each time it finally draws them.
	glFlush();
	return true;
}

std::vector<uint8_t> HeadlessDrawable::readPresented()
{
	if (!m_presented)
		return {};
	if (m_compositor && m_compositor->showing(m_application.screen()))
		return readComposed();
	GLint bound = 0;
	glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
	if (!m_readFramebuffer)
		framebuffers().gen(1, &m_readFramebuffer);
	framebuffers().bind(GL_FRAMEBUFFER_OES, m_readFramebuffer);
	framebuffers().attach(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, m_presented, 0);
	std::vector<uint8_t> pixels = readBound();
	framebuffers().bind(GL_FRAMEBUFFER_OES, static_cast<GLuint>(bound));
	return pixels;
}

std::vector<uint8_t> HeadlessDrawable::readComposed()
{
	// What the game's context gave the GL reaches the other context's reading of it.
	glFlush();
	if (m_presentContext)
		m_presentContext->makeCurrent();
	else
		m_presentContext = std::make_unique<HeadlessGLContext>(&m_context);
	const int width = drawableWidth(), height = drawableHeight();
	if (!m_composedFramebuffer)
	{
		glGenTextures(1, &m_composedTexture);
		glBindTexture(GL_TEXTURE_2D, m_composedTexture);
		glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
		framebuffers().gen(1, &m_composedFramebuffer);
		framebuffers().bind(GL_FRAMEBUFFER_OES, m_composedFramebuffer);
		framebuffers().attach(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, m_composedTexture, 0);
	}
	glViewport(0, 0, width, height);
	// The picture as it is, pixel for pixel.
	const ScreenCompositor::Placement placement{{-1, -1, 1, -1, -1, 1, 1, 1}, {0, 0, 1, 0, 0, 1, 1, 1}, false};
	m_compositor->present(m_application.screen(), m_presented, placement);
	std::vector<uint8_t> pixels = readBound();
	makeCurrent();
	return pixels;
}

std::vector<uint8_t> HeadlessDrawable::readBound() const
{
	std::vector<uint8_t> pixels(static_cast<size_t>(drawableWidth()) * drawableHeight() * 4);
	glReadPixels(0, 0, drawableWidth(), drawableHeight(), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
	return pixels;
}

} // platform
