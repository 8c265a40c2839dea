/*
 * Checks that a KeptDrawState scope, made on a headless application's GL ES 1 context, replaces a
 * game's fixed-function state with a plain one and puts all of the state the test checks back when
 * it ends. drawState flattens that state into one float vector in a fixed order, so two snapshots
 * compare element by element. The test sets an unusual state and snapshots it. It then checks the
 * plain state inside the scope, changes some of it there, and compares a second snapshot with the
 * first.
 */
#include "KeptDrawState.h"
#include <platform/GLContext.h>
#include <platform/HeadlessApplication.h>
#include <GLES/gl.h>
#include <gtest/gtest.h>
#include <cstdint>
#include <memory>
#include <vector>

using namespace platform;

namespace {

// What a drawer of the game's own may have set and keeps a shadow of, read from the context.
std::vector<float> drawState()
{
	std::vector<float> state;
	// Each query appends four zero-initialised slots, so single-valued names are padded and every
	// name keeps a fixed position in the vector.
	const auto integer = [&](GLenum name) {
		GLint value[4] = {};
		glGetIntegerv(name, value);
		state.insert(state.end(), value, value + 4);
	};
	const auto matrix = [&](GLenum name) {
		GLfloat value[16] = {};
		glGetFloatv(name, value);
		state.insert(state.end(), value, value + 16);
	};
	for (GLenum capability : {GL_BLEND, GL_DITHER, GL_ALPHA_TEST, GL_SCISSOR_TEST, GL_CULL_FACE, GL_FOG, GL_LIGHTING,
			GL_VERTEX_ARRAY, GL_COLOR_ARRAY, GL_NORMAL_ARRAY})
		state.push_back(glIsEnabled(capability));
	for (GLenum name : {GL_VIEWPORT, GL_MATRIX_MODE, GL_ACTIVE_TEXTURE, GL_CLIENT_ACTIVE_TEXTURE, GL_ARRAY_BUFFER_BINDING,
			GL_VERTEX_ARRAY_SIZE, GL_VERTEX_ARRAY_STRIDE, GL_VERTEX_ARRAY_BUFFER_BINDING, GL_COLOR_ARRAY_BUFFER_BINDING,
			GL_COLOR_WRITEMASK})
		integer(name);
	matrix(GL_PROJECTION_MATRIX);
	matrix(GL_MODELVIEW_MATRIX);
	// The loop switches both units; the units found here are selected again after it, so taking a
	// snapshot leaves unchanged the state it measures.
	GLint active = 0, clientActive = 0;
	glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
	glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &clientActive);
	for (GLenum unit : {GL_TEXTURE0, GL_TEXTURE1})
	{
		// Texture enable, binding, environment mode and matrix belong to the active unit, while
		// the coordinate array's enable and stride belong to the client active unit, so both units
		// are switched.
		glActiveTexture(unit);
		glClientActiveTexture(unit);
		state.push_back(glIsEnabled(GL_TEXTURE_2D));
		state.push_back(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
		integer(GL_TEXTURE_BINDING_2D);
		integer(GL_TEXTURE_COORD_ARRAY_STRIDE);
		GLint mode = 0;
		glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
		state.push_back(static_cast<float>(mode));
		matrix(GL_TEXTURE_MATRIX);
	}
	glActiveTexture(static_cast<GLenum>(active));
	glClientActiveTexture(static_cast<GLenum>(clientActive));
	void* pointer = nullptr;
	glGetPointerv(GL_VERTEX_ARRAY_POINTER, &pointer);
	state.push_back(static_cast<float>(reinterpret_cast<std::uintptr_t>(pointer)));
	return state;
}

} // namespace

// The compositor draws into the game's frame with the game's own context: whatever the game had
// set is as it was afterwards, so the game's shadow of its state stays true, and while it is kept
// nothing the game set alters the quad.
TEST(KeptDrawState, PutsBackWhatItFoundAndDrawsPlainMeanwhile)
{
	LaunchOptions options;
	options.headless = true;
	HeadlessApplication application(options);
	const std::unique_ptr<GLContext> context = application.createGLContext();
	GLuint textures[2] = {};
	glGenTextures(2, textures);
	GLuint buffer = 0;
	glGenBuffers(1, &buffer);
	static const GLfloat vertices[12] = {};

	glEnable(GL_BLEND);
	glEnable(GL_SCISSOR_TEST);
	glEnable(GL_CULL_FACE);
	glDisable(GL_DITHER);
	glViewport(1, 2, 30, 40);
	glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE);
	glMatrixMode(GL_PROJECTION);
	glTranslatef(1, 2, 3);
	glActiveTexture(GL_TEXTURE1);
	glClientActiveTexture(GL_TEXTURE1);
	glEnable(GL_TEXTURE_2D);
	glBindTexture(GL_TEXTURE_2D, textures[1]);
	glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_ADD);
	glEnableClientState(GL_TEXTURE_COORD_ARRAY);
	glTexCoordPointer(2, GL_FLOAT, 12, vertices);
	glMatrixMode(GL_TEXTURE);
	glScalef(2, 2, 2);
	// The colour array is pointed while the buffer is bound and the binding is then cleared, so
	// the array's own buffer binding differs from GL_ARRAY_BUFFER_BINDING, which reads 0; the
	// snapshot records both.
	glBindBuffer(GL_ARRAY_BUFFER, buffer);
	glEnableClientState(GL_COLOR_ARRAY);
	glColorPointer(4, GL_UNSIGNED_BYTE, 8, nullptr);
	glBindBuffer(GL_ARRAY_BUFFER, 0);
	glEnableClientState(GL_VERTEX_ARRAY);
	glVertexPointer(3, GL_FLOAT, 12, vertices);
	const std::vector<float> before = drawState();
	{
		// Making the guard sets the plain state that is checked below; the closing brace ends its
		// scope.
		const KeptDrawState kept;
		EXPECT_FALSE(glIsEnabled(GL_BLEND));
		EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
		EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
		EXPECT_FALSE(glIsEnabled(GL_DITHER));
		EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
		GLint unit = 0, mode = 0;
		glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
		EXPECT_EQ(GL_TEXTURE0, unit);
		EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
		EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
		glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
		EXPECT_EQ(GL_REPLACE, mode);
		// The game enabled texturing on unit 1, and it must read off here; unit 0 is selected
		// again so that the changes below act on it.
		glActiveTexture(GL_TEXTURE1);
		EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
		glActiveTexture(GL_TEXTURE0);
		GLboolean mask[4] = {};
		glGetBooleanv(GL_COLOR_WRITEMASK, mask);
		EXPECT_TRUE(mask[0] && mask[1] && mask[2] && mask[3]);
		GLfloat projection[16] = {};
		glGetFloatv(GL_PROJECTION_MATRIX, projection);
		// glTranslatef(1, 2, 3) on the identity put 1 in element 12, the x translation of the
		// column-major matrix.
		EXPECT_EQ(0.0f, projection[12]);
		// What the quad's drawing sets, the scope puts back too.
		glBindTexture(GL_TEXTURE_2D, textures[0]);
		glViewport(0, 0, 8, 8);
		glVertexPointer(2, GL_FLOAT, 0, vertices);
	}
	EXPECT_EQ(before, drawState());
	EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
	glDeleteBuffers(1, &buffer);
	glDeleteTextures(2, textures);
}
