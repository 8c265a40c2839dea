#include "ScreenCompositor.h"
#include <platform/views/Screen.h>
#include <EGL/egl.h>
#include <GLES/gl.h>
#include <GLES/glext.h>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace platform {

namespace {

// The OES framebuffer entry points, which the GL library does not export.
struct FramebufferFunctions
{
	PFNGLGENFRAMEBUFFERSOESPROC gen = reinterpret_cast<PFNGLGENFRAMEBUFFERSOESPROC>(eglGetProcAddress("glGenFramebuffersOES"));
	PFNGLDELETEFRAMEBUFFERSOESPROC remove = reinterpret_cast<PFNGLDELETEFRAMEBUFFERSOESPROC>(eglGetProcAddress("glDeleteFramebuffersOES"));
	PFNGLBINDFRAMEBUFFEROESPROC bind = reinterpret_cast<PFNGLBINDFRAMEBUFFEROESPROC>(eglGetProcAddress("glBindFramebufferOES"));
	PFNGLFRAMEBUFFERTEXTURE2DOESPROC attach = reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE2DOESPROC>(eglGetProcAddress("glFramebufferTexture2DOES"));
};

const FramebufferFunctions& framebuffers()
{
	static const FramebufferFunctions functions;
	return functions;
}

} // namespace

ScreenCompositor::~ScreenCompositor()
{
	if (m_framebuffer)
		framebuffers().remove(1, &m_framebuffer);
	if (m_texture)
		glDeleteTextures(1, &m_texture);
}

bool ScreenCompositor::composite(Screen& screen, unsigned pictureTexture)
{
	Rect painted;
	try
	{
		painted = screen.paint();
	}
	catch (const std::runtime_error& failure)
	{
		static bool told = false;
		if (!told)
			std::fprintf(stderr, "The views over the game cannot be drawn: %s\n", failure.what());
		told = true;
		return false;
	}
	const int width = screen.width();
	const int height = screen.height();
	if (!m_texture)
	{
		glGenTextures(1, &m_texture);
		glBindTexture(GL_TEXTURE_2D, m_texture);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
		glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, width, height, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, screen.pixels());
	}
	else if (!painted.isEmpty())
		upload(screen, static_cast<int>(painted.x), static_cast<int>(painted.y), static_cast<int>(painted.width),
			static_cast<int>(painted.height));

	const Rect shown = screen.contentBounds();
	if (shown.isEmpty())
		return true;
	if (!m_framebuffer)
		framebuffers().gen(1, &m_framebuffer);
	framebuffers().bind(GL_FRAMEBUFFER_OES, m_framebuffer);
	framebuffers().attach(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, pictureTexture, 0);
	glViewport(0, 0, width, height);
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	glEnable(GL_BLEND);
	// The views' picture is premultiplied.
	glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
	glEnable(GL_TEXTURE_2D);
	glBindTexture(GL_TEXTURE_2D, m_texture);
	glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
	// The picture's rows run bottom to top, the views' top to bottom.
	const float left = shown.x / width, right = shown.maxX() / width;
	const float top = shown.y / height, bottom = shown.maxY() / height;
	const GLfloat positions[] = {2 * left - 1, 1 - 2 * top, 2 * right - 1, 1 - 2 * top,
		2 * left - 1, 1 - 2 * bottom, 2 * right - 1, 1 - 2 * bottom};
	const GLfloat texcoords[] = {left, top, right, top, left, bottom, right, bottom};
	glEnableClientState(GL_VERTEX_ARRAY);
	glEnableClientState(GL_TEXTURE_COORD_ARRAY);
	glVertexPointer(2, GL_FLOAT, 0, positions);
	glTexCoordPointer(2, GL_FLOAT, 0, texcoords);
	glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
	glDisableClientState(GL_TEXTURE_COORD_ARRAY);
	glDisableClientState(GL_VERTEX_ARRAY);
	glBindTexture(GL_TEXTURE_2D, 0);
	glDisable(GL_BLEND);
	framebuffers().bind(GL_FRAMEBUFFER_OES, 0);
	return true;
}

void ScreenCompositor::upload(const Screen& screen, int x, int y, int width, int height)
{
	glBindTexture(GL_TEXTURE_2D, m_texture);
	const int stride = screen.stride();
	if (x == 0 && width == screen.width())
	{
		glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, width, height, GL_BGRA_EXT, GL_UNSIGNED_BYTE, screen.pixels() + static_cast<size_t>(y) * stride);
		return;
	}
	// OpenGL ES 1.1 has no row length for uploads: the rows of the part go into one block.
	std::vector<uint8_t> part(static_cast<size_t>(width) * height * 4);
	for (int row = 0; row < height; ++row)
		std::memcpy(&part[static_cast<size_t>(row) * width * 4], screen.pixels() + static_cast<size_t>(y + row) * stride + x * 4,
			static_cast<size_t>(width) * 4);
	glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_BGRA_EXT, GL_UNSIGNED_BYTE, part.data());
}

} // platform
