/*
 * Records the fixed-function GL state that drawing one textured quad from client arrays changes,
 * sets that state to one known setup, and puts each recorded value back when destroyed. Client
 * arrays are captured into Array records by readArray and replayed by restoreArray. Texture units,
 * capabilities, the colour mask, viewport, bindings and modes wait in members between the two.
 */
#include "KeptDrawState.h"
#include <cstddef>

namespace platform {

namespace {

// Every capability that can alter or drop a fragment of an unblended textured quad.
const GLenum FRAGMENT_CAPABILITIES[] = {GL_BLEND, GL_DITHER, GL_ALPHA_TEST, GL_SCISSOR_TEST, GL_DEPTH_TEST,
	GL_STENCIL_TEST, GL_CULL_FACE, GL_FOG, GL_LIGHTING, GL_COLOR_LOGIC_OP, GL_POLYGON_OFFSET_FILL,
	GL_SAMPLE_ALPHA_TO_COVERAGE, GL_MULTISAMPLE};

const GLenum MATRICES[] = {GL_PROJECTION, GL_MODELVIEW, GL_TEXTURE};

GLint integer(GLenum name)
{
	GLint value = 0;
	glGetIntegerv(name, &value);
	return value;
}

} // namespace

void KeptDrawState::setCapability(GLenum name, bool enabled)
{
	if (enabled)
		glEnable(name);
	else
		glDisable(name);
}

// A size of 0 skips the size query; the normal array passes it because its three components are
// fixed and it has no size state.
KeptDrawState::Array KeptDrawState::readArray(GLenum name, GLenum buffer, GLenum size, GLenum type, GLenum stride,
	GLenum pointer)
{
	Array array{name, glIsEnabled(name), integer(buffer), size ? integer(size) : 0, integer(type), integer(stride), nullptr};
	glGetPointerv(pointer, &array.pointer);
	return array;
}

void KeptDrawState::restoreArray(const Array& array)
{
	// Bound first because each gl*Pointer call records the array buffer bound at that moment, and
	// with a buffer bound the pointer is an offset into it.
	glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(array.buffer));
	switch (array.name)
	{
	case GL_VERTEX_ARRAY:
		glVertexPointer(array.size, static_cast<GLenum>(array.type), array.stride, array.pointer);
		break;
	case GL_TEXTURE_COORD_ARRAY:
		glTexCoordPointer(array.size, static_cast<GLenum>(array.type), array.stride, array.pointer);
		break;
	case GL_COLOR_ARRAY:
		glColorPointer(array.size, static_cast<GLenum>(array.type), array.stride, array.pointer);
		break;
	case GL_NORMAL_ARRAY:
		glNormalPointer(static_cast<GLenum>(array.type), array.stride, array.pointer);
		break;
	}
	setCapability(array.name, array.enabled);
}

KeptDrawState::KeptDrawState()
{
	for (GLenum name : FRAGMENT_CAPABILITIES)
	{
		m_capabilities.push_back({name, glIsEnabled(name)});
		// Each capability is read before it is disabled, so the destructor brings back its own
		// value, not the disabled one.
		glDisable(name);
	}
	glGetBooleanv(GL_COLOR_WRITEMASK, m_colorMask);
	glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
	glGetIntegerv(GL_VIEWPORT, m_viewport);
	m_matrixMode = integer(GL_MATRIX_MODE);
	m_activeTexture = integer(GL_ACTIVE_TEXTURE);
	m_clientActiveTexture = integer(GL_CLIENT_ACTIVE_TEXTURE);
	m_arrayBuffer = integer(GL_ARRAY_BUFFER_BINDING);

	m_arrays.push_back(readArray(GL_VERTEX_ARRAY, GL_VERTEX_ARRAY_BUFFER_BINDING, GL_VERTEX_ARRAY_SIZE, GL_VERTEX_ARRAY_TYPE,
		GL_VERTEX_ARRAY_STRIDE, GL_VERTEX_ARRAY_POINTER));
	m_arrays.push_back(readArray(GL_COLOR_ARRAY, GL_COLOR_ARRAY_BUFFER_BINDING, GL_COLOR_ARRAY_SIZE, GL_COLOR_ARRAY_TYPE,
		GL_COLOR_ARRAY_STRIDE, GL_COLOR_ARRAY_POINTER));
	m_arrays.push_back(readArray(GL_NORMAL_ARRAY, GL_NORMAL_ARRAY_BUFFER_BINDING, 0, GL_NORMAL_ARRAY_TYPE,
		GL_NORMAL_ARRAY_STRIDE, GL_NORMAL_ARRAY_POINTER));
	glDisableClientState(GL_COLOR_ARRAY);
	glDisableClientState(GL_NORMAL_ARRAY);

	const GLint units = integer(GL_MAX_TEXTURE_UNITS);
	for (GLint unit = 0; unit < units; ++unit)
	{
		// Both the server and the client unit are switched, so the texture state and the
		// texture-coordinate array read here belong to the same unit.
		glActiveTexture(GL_TEXTURE0 + unit);
		glClientActiveTexture(GL_TEXTURE0 + unit);
		GLint mode = GL_MODULATE;
		glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
		m_units.push_back({glIsEnabled(GL_TEXTURE_2D), integer(GL_TEXTURE_BINDING_2D), mode,
			readArray(GL_TEXTURE_COORD_ARRAY, GL_TEXTURE_COORD_ARRAY_BUFFER_BINDING, GL_TEXTURE_COORD_ARRAY_SIZE,
				GL_TEXTURE_COORD_ARRAY_TYPE, GL_TEXTURE_COORD_ARRAY_STRIDE, GL_TEXTURE_COORD_ARRAY_POINTER)});
		glDisable(GL_TEXTURE_2D);
		glDisableClientState(GL_TEXTURE_COORD_ARRAY);
		// Each unit's texture matrix is pushed and cleared here, and popped again in the
		// destructor.
		glMatrixMode(GL_TEXTURE);
		glPushMatrix();
		glLoadIdentity();
	}
	glActiveTexture(GL_TEXTURE0);
	glClientActiveTexture(GL_TEXTURE0);
	glEnable(GL_TEXTURE_2D);
	glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
	// With no array buffer bound, the pointers the drawer sets are addresses in its own memory.
	glBindBuffer(GL_ARRAY_BUFFER, 0);
	glEnableClientState(GL_VERTEX_ARRAY);
	glEnableClientState(GL_TEXTURE_COORD_ARRAY);
	for (GLenum matrix : {GL_PROJECTION, GL_MODELVIEW})
	{
		glMatrixMode(matrix);
		glPushMatrix();
		glLoadIdentity();
	}
}

KeptDrawState::~KeptDrawState()
{
	// The matrices are popped while the mode is free to change; the saved mode is only restored
	// further down.
	for (GLenum matrix : {GL_PROJECTION, GL_MODELVIEW})
	{
		glMatrixMode(matrix);
		glPopMatrix();
	}
	for (std::size_t unit = 0; unit < m_units.size(); ++unit)
	{
		glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
		glClientActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
		glMatrixMode(GL_TEXTURE);
		glPopMatrix();
		const TextureUnit& kept = m_units[unit];
		glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(kept.binding));
		glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, kept.mode);
		setCapability(GL_TEXTURE_2D, kept.enabled);
		restoreArray(kept.texcoords);
	}
	// These arrays belong to no texture unit, so which client unit the loop left active does not
	// matter here.
	for (const Array& array : m_arrays)
		restoreArray(array);
	// Only after every restoreArray, each of which rebinds its own buffer.
	glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(m_arrayBuffer));
	// The loops above left the last unit active, so the saved units go back here.
	glActiveTexture(static_cast<GLenum>(m_activeTexture));
	glClientActiveTexture(static_cast<GLenum>(m_clientActiveTexture));
	glMatrixMode(static_cast<GLenum>(m_matrixMode));
	glViewport(m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3]);
	glColorMask(m_colorMask[0], m_colorMask[1], m_colorMask[2], m_colorMask[3]);
	for (const Capability& capability : m_capabilities)
		setCapability(capability.name, capability.enabled);
}

} // platform
