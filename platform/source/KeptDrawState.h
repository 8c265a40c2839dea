#ifndef PLATFORM_KEPTDRAWSTATE_H
#define PLATFORM_KEPTDRAWSTATE_H

#include <GLES/gl.h>
#include <vector>

namespace platform {

// The GL state that drawing a textured, unblended quad with client arrays touches, read from the
// context current at its making and put back as it was when it ends: another drawer's state, and the
// shadow of it that drawer keeps, stay true. While it lives: texture unit 0 draws GL_TEXTURE_2D with
// GL_REPLACE from client arrays of vertices and coordinates, no other unit textures or array reads,
// identity matrices, no array buffer, and no test, blend, dither,
// fog, lighting, culling or colour mask alters a fragment. Scoped to a block; the context must stay
// current.
class KeptDrawState
{
public:
	KeptDrawState();
	~KeptDrawState();
	KeptDrawState(const KeptDrawState&) = delete;
	KeptDrawState& operator=(const KeptDrawState&) = delete;

private:
	struct Capability
	{
		GLenum name;
		GLboolean enabled;
	};
	struct Array
	{
		GLenum name;
		GLboolean enabled;
		GLint buffer, size, type, stride;
		void* pointer;
	};
	struct TextureUnit
	{
		GLboolean enabled;
		GLint binding, mode;
		Array texcoords;
	};

	static void setCapability(GLenum name, bool enabled);
	static Array readArray(GLenum name, GLenum buffer, GLenum size, GLenum type, GLenum stride, GLenum pointer);
	static void restoreArray(const Array& array);

	std::vector<Capability> m_capabilities;
	std::vector<Array> m_arrays;
	std::vector<TextureUnit> m_units;
	GLint m_activeTexture = GL_TEXTURE0, m_clientActiveTexture = GL_TEXTURE0;
	GLint m_arrayBuffer = 0, m_matrixMode = GL_MODELVIEW;
	GLint m_viewport[4] = {0, 0, 0, 0};
	GLboolean m_colorMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
};

} // platform

#endif
