/*
 * Wraps one GL ES texture, plus a framebuffer and a 16-bit depth renderbuffer when the texture is
 * a render target. allocate creates the GL objects and, for uncompressed formats without
 * whole-level usage, reserves storage for every level. blt uploads pixel rectangles, defines any
 * level on its first upload and records defined levels in a bitmask. When the context enables
 * shadowing, each blt also keeps a copy of its pixels, so restore can rebuild the GL objects and
 * replay the uploads in order. Binding goes through the shared EGL_State shadow, and allocate and
 * blt leave unit 0 with no texture bound.
 */
#include <gr/ogles/EGL_Texture.h>
#include <gr/ogles/EGL_Context.h>
#include <gr/ogles/EGL_State.h>
#include <gr/GraphicsException.h>
#include <lang/Debug.h>
#include <algorithm>
#include <cstring>

namespace gr
{

namespace
{

bool isCompressed(const SurfaceFormat& format)
{
	// Every type whose enum value lies from DXT1 through ETC1_RGB_4BPP counts as compressed, so
	// this depends on those formats being declared together.
	return format.type() >= SurfaceFormat::DXT1 && format.type() <= SurfaceFormat::ETC1_RGB_4BPP;
}

[[noreturn]] void throwNoMapping(const SurfaceFormat& format)
{
	lang::Debug::printf("Trying to create texture with undefined color format: %s\n", format.toString());
	lang::throwError(GraphicsException(lang::Format("Texture format {0} has no OpenGL ES equivalent", format.toString())));
}

} // namespace

bool EGL_Texture::toGL(const SurfaceFormat& format, GLenum* glFormat, GLenum* glType)
{
	// P8 is uploaded as one-byte luminance. Compressed formats leave the type 0 because compressed
	// uploads take none. The outputs are written only when true is returned.
	GLenum f = 0;
	GLenum t = 0;
	switch (format.type())
	{
	case SurfaceFormat::R8G8B8:
	case SurfaceFormat::B8G8R8: f = GL_RGB; t = GL_UNSIGNED_BYTE; break;
	case SurfaceFormat::A8R8G8B8:
	case SurfaceFormat::A8B8G8R8: f = GL_RGBA; t = GL_UNSIGNED_BYTE; break;
	case SurfaceFormat::R5G6B5: f = GL_RGB; t = GL_UNSIGNED_SHORT_5_6_5; break;
	case SurfaceFormat::P8:
	case SurfaceFormat::L8: f = GL_LUMINANCE; t = GL_UNSIGNED_BYTE; break;
	case SurfaceFormat::A8L8: f = GL_LUMINANCE_ALPHA; t = GL_UNSIGNED_BYTE; break;
	case SurfaceFormat::R4G4B4A4: f = GL_RGBA; t = GL_UNSIGNED_SHORT_4_4_4_4; break;
	case SurfaceFormat::R5G5B5A1: f = GL_RGBA; t = GL_UNSIGNED_SHORT_5_5_5_1; break;
	case SurfaceFormat::RGB_PVRTC_GL_2BPP: f = GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG; break;
	case SurfaceFormat::RGBA_PVRTC_GL_2BPP: f = GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG; break;
	case SurfaceFormat::RGB_PVRTC_GL_4BPP: f = GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG; break;
	case SurfaceFormat::RGBA_PVRTC_GL_4BPP: f = GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG; break;
	case SurfaceFormat::ETC1_RGB_4BPP: f = GL_ETC1_RGB8_OES; break;
	default: return false;
	}
	*glFormat = f;
	*glType = t;
	return true;
}

EGL_Texture::EGL_Texture(EGL_Context* context, int width, int height, int mipLevels, SurfaceFormat format, EGL_Palette* palette, int usage) :
	m_texture(0),
	m_framebuffer(0),
	m_depthRenderbuffer(0),
	m_width(width),
	m_height(height),
	m_format(format),
	m_context(context),
	m_mipLevels(mipLevels),
	m_usage(usage),
	m_replaying(false),
	m_storedLevels(0)
{
	allocate(context, width, height, mipLevels, format, palette, usage);
}

EGL_Texture::~EGL_Texture()
{
	// A texture without a context skips removal from it but still frees its GL names.
	if (m_context)
		m_context->removeTexture(this);
	deleteGLObjects();
}

void EGL_Texture::deleteGLObjects()
{
	if (m_texture)
	{
		// GL unbinds a deleted texture from every unit; the shadow must agree, or a recycled name would be taken as bound.
		EGL_State& state = EGL_State::sm_current;
		// Unbinding a unit switches the active unit, so the caller's active unit is saved here and
		// restored after the loop.
		const GLenum activeUnit = state.activeTextureUnit();
		for (int unit = 0; unit < EGL_State::TEXTURE_UNITS; ++unit)
		{
			if (state.boundTexture(unit) == m_texture)
			{
				state.activeTexture(GL_TEXTURE0 + unit);
				state.bindTexture(0);
			}
		}
		state.activeTexture(activeUnit);
		gl().glDeleteTextures(1, &m_texture);
		m_texture = 0;
	}
	if (m_depthRenderbuffer)
	{
		gl().glDeleteRenderbuffersOES(1, &m_depthRenderbuffer);
		m_depthRenderbuffer = 0;
	}
	if (m_framebuffer)
	{
		gl().glDeleteFramebuffersOES(1, &m_framebuffer);
		m_framebuffer = 0;
	}
}

void EGL_Texture::deallocate()
{
	deleteGLObjects();
}

void EGL_Texture::allocate(EGL_Context* context, int width, int height, int mipLevels, SurfaceFormat format, EGL_Palette* palette, int usage)
{
	deleteGLObjects();

	// Counts halvings from the stored larger side down to 1: 256x64 gives 8.
	int fullChain = 0;
	for (unsigned m = (unsigned)std::max(m_width, m_height); m > 1; m >>= 1)
		++fullChain;

	GLint maxSize = 0;
	gl().glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
	// Throws before any GL name is generated, so nothing is left to free.
	if (maxSize < width || maxSize < height)
		lang::throwError(GraphicsException(lang::Format("Texture is too large: {0}x{1}, maximum supported size: {2}x{3}", width, height, maxSize, maxSize)));

	GLenum glFormat;
	GLenum glType;
	if (!toGL(format, &glFormat, &glType))
		throwNoMapping(format);

	EGL_State& state = EGL_State::sm_current;
	gl().glGenTextures(1, &m_texture);
	state.activeTexture(GL_TEXTURE0);
	state.bindTexture(m_texture);

	// Mipmapped filtering is used only when mipLevels equals the full chain. For 256x64, 8 levels
	// above the base qualifies, and any other count falls back to plain linear.
	gl().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipLevels == fullChain ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
	gl().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

	m_storedLevels = 0;
	// Empty storage lets later sub-image uploads target any part of a level. Compressed and
	// whole-level textures instead get each level's storage at its first blt.
	if (!isCompressed(format) && !(usage & Context::USAGE_WHOLE_LEVELS))
	{
		for (int level = 0; level <= mipLevels; ++level)
		{
			// The clamp keeps the shift defined and max keeps each side at least 1: level 7 of
			// 256x64 is 2x1.
			const int shift = std::min(level, 31);
			gl().glTexImage2D(GL_TEXTURE_2D, level, glFormat, std::max(1, width >> shift), std::max(1, height >> shift), 0, glFormat, glType, nullptr);
			m_storedLevels |= levelBit(level);
		}
	}

	if (usage & Context::USAGE_RENDERTARGET)
		createFramebuffer();

	state.bindTexture(0);
}

int EGL_Texture::levelWidth(int level) const
{
	return std::max(1, m_width >> std::min(level, 31));
}

int EGL_Texture::levelHeight(int level) const
{
	return std::max(1, m_height >> std::min(level, 31));
}

unsigned EGL_Texture::levelBit(int level)
{
	// Levels outside 0..31 give 0, so they are never marked as stored.
	return level >= 0 && level < 32 ? 1u << level : 0u;
}

void EGL_Texture::createFramebuffer()
{
	// The previous binding is put back on both the success and the failure path.
	GLint previous = 0;
	gl().glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &previous);

	gl().glGenFramebuffersOES(1, &m_framebuffer);
	gl().glBindFramebufferOES(GL_FRAMEBUFFER_OES, m_framebuffer);
	gl().glFramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, m_texture, 0);
	gl().glGenRenderbuffersOES(1, &m_depthRenderbuffer);
	gl().glBindRenderbufferOES(GL_RENDERBUFFER_OES, m_depthRenderbuffer);
	// The depth buffer uses the stored full size, the same size as level 0.
	gl().glRenderbufferStorageOES(GL_RENDERBUFFER_OES, GL_DEPTH_COMPONENT16_OES, m_width, m_height);
	gl().glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES, m_depthRenderbuffer);

	const GLenum status = gl().glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES);
	// On failure every GL object is deleted, including the texture itself, before the exception
	// leaves.
	if (status != GL_FRAMEBUFFER_COMPLETE_OES)
	{
		gl().glBindRenderbufferOES(GL_RENDERBUFFER_OES, 0);
		gl().glBindFramebufferOES(GL_FRAMEBUFFER_OES, (GLuint)previous);
		deleteGLObjects();
		lang::throwError(GraphicsException(lang::Format("Render target framebuffer is incomplete: {0}x{1} {2}, status {3}",
			m_width, m_height, m_format.toString(), (int)status)));
	}

	// This applies to the texture that allocate left bound on unit 0.
	gl().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
	gl().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

	// Starts as opaque magenta so an undrawn target is easy to spot.
	EGL_State& state = EGL_State::sm_current;
	// Depth writes must be on for glClear to clear depth. Afterwards the mask is left off,
	// whatever it was before.
	state.depthMask(true);
	state.clearColor(math::float4(1.f, 0.f, 1.f, 1.f));
	gl().glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	state.depthMask(false);

	gl().glBindRenderbufferOES(GL_RENDERBUFFER_OES, 0);
	gl().glBindFramebufferOES(GL_FRAMEBUFFER_OES, (GLuint)previous);
}

void EGL_Texture::restore()
{
	// No palette is passed when rebuilding.
	allocate(m_context, m_width, m_height, m_mipLevels, m_format, nullptr, m_usage);
	// While replaying, blt does not record the uploads again, so the shadow list does not grow.
	m_replaying = true;
	for (const lang::Ptr<ShadowingSurfaceData>& record : m_shadows)
		blt(record->x, record->y, record->pixels.data(), record->pitch, record->mipLevel, record->width, record->height,
			record->format, nullptr, record->paletteFormat);
	m_replaying = false;
}

void EGL_Texture::blt(int x, int y, const void* src, int srcPitch, int mipLevel, int width, int height,
	const SurfaceFormat& srcFormat, const void* srcPalette, const SurfaceFormat& srcPaletteFormat)
{
	GLenum glFormat;
	GLenum glType;
	if (!toGL(srcFormat, &glFormat, &glType))
		throwNoMapping(srcFormat);

	// A copy of getMemoryUsage(width, height) bytes is kept along with the upload's position,
	// level and formats.
	if (m_context && m_context->isTextureShadowingEnabled() && !m_replaying)
	{
		lang::Ptr<ShadowingSurfaceData> record = new ShadowingSurfaceData();
		record->x = x;
		record->y = y;
		record->pitch = srcPitch;
		record->mipLevel = mipLevel;
		record->width = width;
		record->height = height;
		record->format = srcFormat;
		record->paletteFormat = srcPaletteFormat;
		const int bytes = srcFormat.getMemoryUsage(width, height);
		const unsigned char* pixels = static_cast<const unsigned char*>(src);
		record->pixels.assign(pixels, pixels + bytes);
		m_shadows.push_back(record);
	}

	EGL_State& state = EGL_State::sm_current;
	state.activeTexture(GL_TEXTURE0);
	state.bindTexture(m_texture);
	if (isCompressed(srcFormat))
		gl().glCompressedTexImage2D(GL_TEXTURE_2D, mipLevel, glFormat, width, height, 0, srcFormat.getMemoryUsage(width, height), src);
	else
	{
		// With alignment 1, rows whose byte width is not a multiple of 4 are read without padding.
		gl().glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
		const unsigned bit = levelBit(mipLevel);
		bool given = false;
		// On the first upload to a level, the level is defined with the texture's own format and
		// size. If the upload covers the whole level at the origin with the same GL format and
		// type, its data goes in that one call. For example, 128x32 at 0,0 into level 1 of a
		// 256x64 texture. Otherwise the level starts empty and the sub-image upload follows.
		if (bit && !(m_storedLevels & bit))
		{
			GLenum ownFormat = 0;
			GLenum ownType = 0;
			// The result is not checked: allocate has already thrown for any m_format without a
			// mapping.
			toGL(m_format, &ownFormat, &ownType);
			given = x == 0 && y == 0 && width == levelWidth(mipLevel) && height == levelHeight(mipLevel) &&
				glFormat == ownFormat && glType == ownType;
			gl().glTexImage2D(GL_TEXTURE_2D, mipLevel, ownFormat, levelWidth(mipLevel), levelHeight(mipLevel), 0, ownFormat, ownType,
				given ? src : nullptr);
			m_storedLevels |= bit;
		}
		if (!given)
			gl().glTexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, glFormat, glType, src);
	}
	state.bindTexture(0);
}

} // gr
