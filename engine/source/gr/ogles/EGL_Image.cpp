/*
 * An image keeps its requested width and height, but stores its pixels in a texture whose sides
 * are rounded up to powers of two. Uploads go straight to that texture. Drawing maps the source
 * rectangle to fractions of the padded texture and runs the quad through the context's 2D
 * transform. Quads that are culled are dropped; the rest go to the context's batcher, using the
 * sprite shader that matches the texture's alpha.
 */
#include <gr/ogles/EGL_Image.h>
#include <gr/ogles/EGL_Context.h>
#include <gr/ogles/EGL_Transform2D.h>

namespace gr
{

int EGL_Image::nextPowerOfTwo(int n)
{
	// Zero or negative sizes give 0. Otherwise p doubles until it reaches n, so 100 gives 128 and
	// 64 stays 64.
	if (n <= 0)
		return 0;
	int p = 1;
	while (p < n)
		p <<= 1;
	return p;
}

EGL_Image::EGL_Image(EGL_Context* context, int width, int height, int mipLevels, SurfaceFormat format, Palette* palette, int usage) :
	m_width(width),
	m_height(height)
{
	m_texture = static_cast<EGL_Texture*>(context->createTexture(nextPowerOfTwo(width), nextPowerOfTwo(height), mipLevels, format, palette, usage));
}

EGL_Image::~EGL_Image()
{
	EGL_Context* context = m_texture ? m_texture->context() : nullptr;
	// A pending batch that still holds this image is drawn now, while the image exists.
	if (context && context->getBatcher().getImage() == this)
		context->getBatcher().flush();
}

Shader* EGL_Image::getShader() const
{
	EGL_Context* context = m_texture->context();
	return context ? context->spriteShader(m_texture->format().hasAlpha()) : nullptr;
}

void EGL_Image::blt(int x, int y, const void* src, int srcPitch, int mipLevel, int width, int height,
	const SurfaceFormat& srcFormat, const void* srcPalette, const SurfaceFormat& srcPaletteFormat)
{
	m_texture->blt(x, y, src, srcPitch, mipLevel, width, height, srcFormat, srcPalette, srcPaletteFormat);
}

void EGL_Image::draw(Context*, float x, float y, int srcX, int srcY, int srcWidth, int srcHeight, float width, float height)
{
	const float tw = (float)m_texture->width();
	const float th = (float)m_texture->height();
	// Dividing by the padded size keeps pixels in place: srcX 0 with srcWidth 100 in a 128-wide
	// texture gives right = 0.78125.
	const float left = (float)srcX / tw;
	const float right = (float)(srcX + srcWidth) / tw;
	const float top = (float)srcY / th;
	const float bottom = (float)(srcY + srcHeight) / th;
	const math::float2 uv[4] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
	draw(nullptr, x, y, width, height, uv);
}

void EGL_Image::draw(Context*, float x, float y, float width, float height, const math::float2* uv)
{
	EGL_Context* context = m_texture->context();
	if (!context)
		return;
	const RenderState2D& state = context->getRenderState2D();
	const EGL_Transform2D transform(state, context->width(), context->height());
	const bool unrotated = state.angle == 0.f;
	math::float2 pixels[4];
	math::float3 corners[4];
	transform.quad(x, y, width, height, unrotated, pixels, corners);
	// Unrotated quads use the transform's own cull test, and rotated ones test all four corners.
	if (unrotated ? transform.culledUnrotated(corners) : EGL_Transform2D::culled(corners, 4))
		return;
	context->getBatcher().render(EGL_RenderBatcher::TYPE_TEXTURED_QUADS, getShader(), corners, uv, nullptr, this, 1);
}

} // gr
