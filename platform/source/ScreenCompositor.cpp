#include "ScreenCompositor.h"
#include <platform/views/Screen.h>
#include <GLES/gl.h>
#include <GLES/glext.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace platform {

namespace {

// Whether every pixel of the part of the screen's picture is opaque.
bool opaqueThroughout(const Screen& screen, const Rect& part)
{
	if (!screen.pixels())
		return false;
	const int left = static_cast<int>(part.x), top = static_cast<int>(part.y);
	const int width = static_cast<int>(part.width), height = static_cast<int>(part.height);
	for (int y = top; y < top + height; ++y)
	{
		// The views' pixels lie blue, green, red, alpha in memory.
		const uint8_t* row = screen.pixels() + static_cast<size_t>(y) * screen.stride() + left * 4;
		for (int x = 0; x < width; ++x)
			if (row[x * 4 + 3] != 255)
				return false;
	}
	return true;
}

// Uploads a part of the screen's picture into the texture that holds the shown area from its origin.
void upload(const Screen& screen, const Rect& part, const Rect& shown)
{
	const int x = static_cast<int>(part.x), y = static_cast<int>(part.y);
	const int width = static_cast<int>(part.width), height = static_cast<int>(part.height);
	const int left = x - static_cast<int>(shown.x), top = y - static_cast<int>(shown.y);
	const int stride = screen.stride();
	if (x == 0 && width == screen.width())
	{
		glTexSubImage2D(GL_TEXTURE_2D, 0, left, top, width, height, GL_BGRA_EXT, GL_UNSIGNED_BYTE,
			screen.pixels() + static_cast<size_t>(y) * stride);
		return;
	}
	// OpenGL ES 1.1 has no row length for uploads: the rows of the part go into one block.
	std::vector<uint8_t> rows(static_cast<size_t>(width) * height * 4);
	for (int row = 0; row < height; ++row)
		std::memcpy(&rows[static_cast<size_t>(row) * width * 4], screen.pixels() + static_cast<size_t>(y + row) * stride + x * 4,
			static_cast<size_t>(width) * 4);
	glTexSubImage2D(GL_TEXTURE_2D, 0, left, top, width, height, GL_BGRA_EXT, GL_UNSIGNED_BYTE, rows.data());
}

} // namespace

ScreenCompositor::~ScreenCompositor()
{
	if (m_texture)
		glDeleteTextures(1, &m_texture);
}

void ScreenCompositor::update(Screen& screen)
{
	if (!screen.visible())
		return;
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
		m_painted = false;
		return;
	}
	const Rect shown = screen.contentBounds();
	if (m_painted && painted.isEmpty() && shown == m_shownArea)
		return;
	GLint boundTexture = 0, unpackAlignment = 4;
	glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
	glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment);
	glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
	if (!m_texture)
		glGenTextures(1, &m_texture);
	glBindTexture(GL_TEXTURE_2D, m_texture);
	if (m_painted && shown == m_shownArea)
	{
		const Rect changed = painted.intersected(shown);
		if (!changed.isEmpty())
			upload(screen, changed, shown);
	}
	else if (!shown.isEmpty())
	{
		glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, static_cast<GLsizei>(shown.width), static_cast<GLsizei>(shown.height), 0,
			GL_BGRA_EXT, GL_UNSIGNED_BYTE, nullptr);
		upload(screen, shown, shown);
	}
	glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
	glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment);
	m_painted = true;
	m_shownArea = shown;
	m_opaque = !shown.isEmpty() && opaqueThroughout(screen, shown);
}

bool ScreenCompositor::showing(const Screen& screen) const
{
	return m_painted && screen.visible() && !m_shownArea.isEmpty();
}

void ScreenCompositor::present(const Screen& screen, unsigned pictureTexture, const Placement& placement) const
{
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	glEnable(GL_TEXTURE_2D);
	glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
	glEnableClientState(GL_VERTEX_ARRAY);
	glEnableClientState(GL_TEXTURE_COORD_ARRAY);
	glDisable(GL_BLEND);
	drawQuad(pictureTexture, placement.positions, placement.texcoords, placement.smooth);
	if (showing(screen))
		lay(screen, placement);
	glDisableClientState(GL_TEXTURE_COORD_ARRAY);
	glDisableClientState(GL_VERTEX_ARRAY);
	glDisable(GL_BLEND);
	glBindTexture(GL_TEXTURE_2D, 0);
}

void ScreenCompositor::lay(const Screen& screen, const Placement& placement) const
{
	// The picture's placement is affine in its texture coordinates: from three corners, a point
	// (u, v) of the picture lies at p0 + a (p1 - p0) + b (p2 - p0), where (u, v) - t0 = a (t1 - t0) + b (t2 - t0).
	const float* t = placement.texcoords;
	const float* p = placement.positions;
	const float u1 = t[2] - t[0], v1 = t[3] - t[1], u2 = t[4] - t[0], v2 = t[5] - t[1];
	const float determinant = u1 * v2 - u2 * v1;
	if (determinant == 0)
		return;
	const auto place = [&](float u, float v, float* position) {
		const float du = u - t[0], dv = v - t[1];
		const float a = (du * v2 - u2 * dv) / determinant, b = (u1 * dv - du * v1) / determinant;
		position[0] = p[0] + a * (p[2] - p[0]) + b * (p[4] - p[0]);
		position[1] = p[1] + a * (p[3] - p[1]) + b * (p[5] - p[1]);
	};
	const float width = static_cast<float>(screen.width()), height = static_cast<float>(screen.height());
	const float left = m_shownArea.x / width, right = m_shownArea.maxX() / width;
	const float top = m_shownArea.y / height, bottom = m_shownArea.maxY() / height;
	// The shown area's corners in the screen and in its texture, whose rows run top to bottom as
	// the views' do; the picture's run bottom to top.
	const float corners[] = {left, top, right, top, left, bottom, right, bottom};
	const GLfloat texcoords[] = {0, 0, 1, 0, 0, 1, 1, 1};
	GLfloat positions[8];
	for (int corner = 0; corner < 4; ++corner)
		place(corners[corner * 2], 1 - corners[corner * 2 + 1], &positions[corner * 2]);
	if (!m_opaque)
	{
		glEnable(GL_BLEND);
		// The views' picture is premultiplied.
		glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
	}
	drawQuad(m_texture, positions, texcoords, placement.smooth);
}

void ScreenCompositor::drawQuad(unsigned texture, const float positions[8], const float texcoords[8], bool smooth)
{
	glBindTexture(GL_TEXTURE_2D, texture);
	// Smoothly scaled, a quad's edge pixels take in texels beyond its texture's edge ones. The
	// texture holds all the quad shows, so its edge texels stand for what lies beyond, never those of
	// the far edge as the GL's repeating default would have it (the game's picture comes with it).
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
	const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
	glVertexPointer(2, GL_FLOAT, 0, positions);
	glTexCoordPointer(2, GL_FLOAT, 0, texcoords);
	glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

} // platform
