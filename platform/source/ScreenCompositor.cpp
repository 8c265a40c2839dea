#include "ScreenCompositor.h"
#include "FramebufferFunctions.h"
#include "GLFence.h"
#include "KeptDrawState.h"
#include <platform/views/Screen.h>
#include <GLES/gl.h>
#include <GLES/glext.h>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace platform {

ScreenCompositor::~ScreenCompositor()
{
	if (m_framebuffer)
		framebuffers().remove(1, &m_framebuffer);
	if (m_texture)
		glDeleteTextures(1, &m_texture);
	for (unsigned texture : m_opaqueTextures)
		if (texture)
			glDeleteTextures(1, &texture);
}

unsigned ScreenCompositor::makeTexture()
{
	unsigned texture = 0;
	glGenTextures(1, &texture);
	glBindTexture(GL_TEXTURE_2D, texture);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
	return texture;
}

bool ScreenCompositor::paint(Screen& screen, bool pictureRgba8)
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
	if (!m_texture)
	{
		m_texture = makeTexture();
		glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, screen.width(), screen.height(), 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE,
			screen.pixels());
	}
	else if (!painted.isEmpty())
		upload(screen, static_cast<int>(painted.x), static_cast<int>(painted.y), static_cast<int>(painted.width),
			static_cast<int>(painted.height));
	const Rect shown = screen.contentBounds();
	if (!shown.isEmpty() && (!painted.isEmpty() || shown != m_opaqueArea || pictureRgba8 != m_opaqueRgba8))
		convertOpaque(screen, shown, pictureRgba8);
	return true;
}

bool ScreenCompositor::layOpaque(Screen& screen, bool pictureRgba8)
{
	if (!screen.visible())
		return true;
	if (m_writeIsFree)
		return false;
	// The game's own texture binding and unpacking stay as its context's shadow of them says.
	GLint boundTexture = 0, unpackAlignment = 4;
	glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
	glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment);
	glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
	const bool painted = paint(screen, pictureRgba8);
	if (painted && !m_opaque.empty() && !m_opaqueUploaded)
	{
		// Into the texture the last frame's copy did not come from, which may still be drawing.
		m_opaqueIndex ^= 1;
		if (!m_opaqueTextures[m_opaqueIndex])
			m_opaqueTextures[m_opaqueIndex] = makeTexture();
		glBindTexture(GL_TEXTURE_2D, m_opaqueTextures[m_opaqueIndex]);
		glPixelStorei(GL_UNPACK_ALIGNMENT, pictureRgba8 ? 4 : 2);
		glTexImage2D(GL_TEXTURE_2D, 0, pictureRgba8 ? GL_RGBA : GL_RGB, static_cast<int>(m_opaqueArea.width),
			static_cast<int>(m_opaqueArea.height), 0, pictureRgba8 ? GL_RGBA : GL_RGB,
			pictureRgba8 ? GL_UNSIGNED_BYTE : GL_UNSIGNED_SHORT_5_6_5, m_opaque.data());
		m_opaqueUploaded = true;
	}
	glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
	glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment);
	if (!painted || screen.contentBounds().isEmpty())
		return true;
	if (m_opaque.empty())
		return false;
	const KeptDrawState kept;
	// The copy's rows already run bottom to top, as the picture's.
	const GLfloat texcoords[] = {0, 1, 1, 1, 0, 0, 1, 0};
	drawQuad(m_opaqueTextures[m_opaqueIndex], texcoords, m_opaqueArea, screen.width(), screen.height());
	return true;
}

void ScreenCompositor::pictureFlushed(const Screen& screen)
{
	if (screen.visible())
		m_writeIsFree = GLFence().passed();
}

void ScreenCompositor::composite(Screen& screen, unsigned pictureTexture, bool pictureRgba8)
{
	GLint unpackAlignment = 4;
	glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment);
	glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
	const bool painted = paint(screen, pictureRgba8);
	glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment);
	if (!painted || screen.contentBounds().isEmpty())
		return;
	if (m_opaque.empty())
		blend(screen, pictureTexture);
	else
		write(screen, pictureTexture, pictureRgba8);
}

void ScreenCompositor::write(const Screen& screen, unsigned pictureTexture, bool pictureRgba8)
{
	glBindTexture(GL_TEXTURE_2D, pictureTexture);
	glPixelStorei(GL_UNPACK_ALIGNMENT, pictureRgba8 ? 4 : 2);
	glTexSubImage2D(GL_TEXTURE_2D, 0, static_cast<int>(m_opaqueArea.x), screen.height() - static_cast<int>(m_opaqueArea.maxY()),
		static_cast<int>(m_opaqueArea.width), static_cast<int>(m_opaqueArea.height), pictureRgba8 ? GL_RGBA : GL_RGB,
		pictureRgba8 ? GL_UNSIGNED_BYTE : GL_UNSIGNED_SHORT_5_6_5, m_opaque.data());
	glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
	glBindTexture(GL_TEXTURE_2D, 0);
}

void ScreenCompositor::blend(const Screen& screen, unsigned pictureTexture)
{
	const int width = screen.width();
	const int height = screen.height();
	const Rect shown = screen.contentBounds();
	if (!m_framebuffer)
		framebuffers().gen(1, &m_framebuffer);
	framebuffers().bind(GL_FRAMEBUFFER_OES, m_framebuffer);
	framebuffers().attach(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, pictureTexture, 0);
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	glEnable(GL_TEXTURE_2D);
	glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
	glEnable(GL_BLEND);
	// The views' picture is premultiplied.
	glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
	// The picture's rows run bottom to top, the views' top to bottom.
	const float left = shown.x / width, right = shown.maxX() / width;
	const float top = shown.y / height, bottom = shown.maxY() / height;
	const GLfloat texcoords[] = {left, top, right, top, left, bottom, right, bottom};
	glEnableClientState(GL_VERTEX_ARRAY);
	glEnableClientState(GL_TEXTURE_COORD_ARRAY);
	drawQuad(m_texture, texcoords, shown, width, height);
	glDisableClientState(GL_TEXTURE_COORD_ARRAY);
	glDisableClientState(GL_VERTEX_ARRAY);
	glDisable(GL_BLEND);
	framebuffers().bind(GL_FRAMEBUFFER_OES, 0);
}

void ScreenCompositor::convertOpaque(const Screen& screen, const Rect& shown, bool pictureRgba8)
{
	m_opaque.clear();
	m_opaqueUploaded = false;
	m_opaqueArea = shown;
	m_opaqueRgba8 = pictureRgba8;
	if (!screen.pixels())
		return;
	const int left = static_cast<int>(shown.x), top = static_cast<int>(shown.y);
	const int width = static_cast<int>(shown.width), height = static_cast<int>(shown.height);
	for (int y = top; y < top + height; ++y)
	{
		const uint8_t* row = screen.pixels() + static_cast<size_t>(y) * screen.stride() + left * 4;
		for (int x = 0; x < width; ++x)
			if (row[x * 4 + 3] != 255)
				return;
	}
	const size_t pixelBytes = pictureRgba8 ? 4 : 2;
	m_opaque.resize(static_cast<size_t>(width) * height * pixelBytes);
	for (int y = 0; y < height; ++y)
	{
		// The picture's rows run bottom to top.
		const uint8_t* from = screen.pixels() + static_cast<size_t>(top + height - 1 - y) * screen.stride() + left * 4;
		uint8_t* to = &m_opaque[static_cast<size_t>(y) * width * pixelBytes];
		for (int x = 0; x < width; ++x, from += 4)
		{
			// The views' pixels lie blue, green, red, alpha in memory.
			if (pictureRgba8)
			{
				to[x * 4] = from[2];
				to[x * 4 + 1] = from[1];
				to[x * 4 + 2] = from[0];
				to[x * 4 + 3] = 255;
			}
			else
			{
				// Rounded to the nearest level, as the GL turns a drawn colour into 5-6-5.
				const unsigned red = (from[2] * 31u + 127) / 255, green = (from[1] * 63u + 127) / 255, blue = (from[0] * 31u + 127) / 255;
				const uint16_t rgb = static_cast<uint16_t>(red << 11 | green << 5 | blue);
				std::memcpy(to + x * 2, &rgb, 2);
			}
		}
	}
}

void ScreenCompositor::drawQuad(unsigned texture, const float texcoords[8], const Rect& shown, int width, int height)
{
	glViewport(0, 0, width, height);
	glBindTexture(GL_TEXTURE_2D, texture);
	const float left = shown.x / width, right = shown.maxX() / width;
	const float top = shown.y / height, bottom = shown.maxY() / height;
	const GLfloat positions[] = {2 * left - 1, 1 - 2 * top, 2 * right - 1, 1 - 2 * top,
		2 * left - 1, 1 - 2 * bottom, 2 * right - 1, 1 - 2 * bottom};
	glVertexPointer(2, GL_FLOAT, 0, positions);
	glTexCoordPointer(2, GL_FLOAT, 0, texcoords);
	glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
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
