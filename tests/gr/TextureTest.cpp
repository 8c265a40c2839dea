/*
 * Tests of the GL ES texture, image and palette code, run against a recording GL that logs each
 * call with its arguments as numbers. Each test builds a device over that log, drives creation,
 * upload, render-target setup, hibernate and resume, or release, and then counts or inspects the
 * logged calls and the static current-state cache gr::EGL_State::sm_current. callsNamed picks the
 * calls of one GL function out of the log, in the order they were issued, so a test can index them
 * by level or by upload.
 */
#include <support/PngEncoder.h>
#include <support/RecordingDevice.h>
#include <support/TemporaryDirectory.h>
#include <gr/GraphicsException.h>
#include <gr/Shader.h>
#include <gr/ogles/EGL_Image.h>
#include <gr/ogles/EGL_Palette.h>
#include <gr/ogles/EGL_State.h>
#include <gr/ogles/EGL_Texture.h>
#include <gtest/gtest.h>

namespace
{

// Keeps copies of the logged calls whose name matches exactly, in recorded order; the result is
// empty when there are none.
std::vector<GLCall> callsNamed(const RecordingGL& gl, const char* name)
{
	std::vector<GLCall> result;
	for (const GLCall& call : gl.calls)
		if (call.name == name)
			result.push_back(call);
	return result;
}

} // namespace

TEST(Texture, MipLevelsAndFilter)
{
	// levels is the expected count of glTexImage2D calls, which is mipLevels plus the base level.
	// With 256x256, 8 mip levels give 9 levels: 256 down to 1, a full chain, so the mipmap filter
	// is used. 7 give 8 levels, which stop at 2x2, so the filter stays GL_LINEAR.
	struct Case { int width, height, mipLevels; size_t levels; GLenum minFilter; };
	const Case cases[] = {
		{256, 256, 8, 9, GL_LINEAR_MIPMAP_NEAREST},
		{256, 256, 7, 8, GL_LINEAR},
		{256, 256, 0, 1, GL_LINEAR},
		{256, 64, 8, 9, GL_LINEAR_MIPMAP_NEAREST},
	};
	for (const Case& c : cases)
	{
		RecordingDevice recorded;
		lang::Ptr<gr::Texture> t = recorded.device->createTexture(c.width, c.height, c.mipLevels, gr::SurfaceFormat::A8B8G8R8, nullptr, 0);
		const std::vector<GLCall> images = callsNamed(recorded.gl, "glTexImage2D");
		ASSERT_EQ(c.levels, images.size()) << c.width << "x" << c.height << " mips " << c.mipLevels;
		EXPECT_EQ(1, recorded.gl.count("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, (double)c.minFilter}));
		if (c.height == 64)
		{
			// Arguments 3 and 4 of glTexImage2D are width and height. For 256x64, level 7 is
			// 256>>7 = 2 wide, and its height 64>>7 = 0 is clamped to 1, giving 2x1. Level 8 is
			// 1x1.
			EXPECT_EQ((std::vector<double>{2, 1}), std::vector<double>(images[7].args.begin() + 3, images[7].args.begin() + 5));
			EXPECT_EQ((std::vector<double>{1, 1}), std::vector<double>(images[8].args.begin() + 3, images[8].args.begin() + 5));
		}
	}
}

TEST(Texture, TooLargeNamesTheMaximum)
{
	RecordingDevice recorded;
	try
	{
		// 2049 is one past the 2048 limit in either side, so this must throw before any GL name is
		// generated.
		recorded.device->createTexture(2049, 16, 0, gr::SurfaceFormat::A8B8G8R8, nullptr, 0);
		FAIL();
	}
	catch (const gr::GraphicsException& e)
	{
		EXPECT_STREQ("Texture is too large: 2049x16, maximum supported size: 2048x2048", e.getMessage().format().c_str());
	}
	EXPECT_EQ(0, recorded.gl.count("glGenTextures"));
}

TEST(Texture, FormatWithoutGLMappingIsRefused)
{
	RecordingDevice recorded;
	// A8 and D24S8 have no GL mapping. Each must be refused with no upload and nothing counted as
	// allocated.
	EXPECT_THROW(recorded.device->createTexture(8, 8, 0, gr::SurfaceFormat::A8, nullptr, 0), gr::GraphicsException);
	EXPECT_THROW(recorded.device->createTexture(8, 8, 0, gr::SurfaceFormat::D24S8, nullptr, 0), gr::GraphicsException);
	EXPECT_EQ(0, recorded.gl.count("glTexImage2D"));
	EXPECT_EQ(0, recorded.device->statistics.allocatedTextures);
}

TEST(Texture, RenderTargetRestoresTheBoundFramebuffer)
{
	RecordingDevice recorded;
	// Simulates a framebuffer that is already bound. Creating the render target must rebind it
	// last.
	recorded.gl.framebufferBinding = 7;
	lang::Ptr<gr::Texture> target = recorded.device->createTexture(64, 32, 0, gr::SurfaceFormat::A8B8G8R8, nullptr, gr::Context::USAGE_RENDERTARGET);
	// The depth renderbuffer matches the texture's 64x32 size, with a 16-bit depth format.
	EXPECT_EQ(1, recorded.gl.count("glRenderbufferStorageOES", {GL_RENDERBUFFER_OES, GL_DEPTH_COMPONENT16_OES, 64, 32}));
	EXPECT_EQ(7, recorded.gl.last("glBindFramebufferOES").args[1]);
	EXPECT_FALSE(gr::EGL_State::sm_current.depthMaskEnabled());
	EXPECT_EQ(math::float4(1.f, 0.f, 1.f, 1.f), gr::EGL_State::sm_current.currentClearColor());
}

TEST(Texture, IncompleteRenderTargetThrowsAndCleansUp)
{
	RecordingDevice recorded;
	recorded.gl.framebufferBinding = 3;
	// The recorded GL reports the framebuffer as incomplete. Creation must then throw, rebind
	// framebuffer 3, and delete each of the three objects it made exactly once.
	recorded.gl.framebufferStatus = GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_OES;
	EXPECT_THROW(recorded.device->createTexture(64, 32, 0, gr::SurfaceFormat::A8B8G8R8, nullptr, gr::Context::USAGE_RENDERTARGET), gr::GraphicsException);
	EXPECT_EQ(3, recorded.gl.last("glBindFramebufferOES").args[1]);
	EXPECT_EQ(1, recorded.gl.count("glDeleteTextures"));
	EXPECT_EQ(1, recorded.gl.count("glDeleteFramebuffersOES"));
	EXPECT_EQ(1, recorded.gl.count("glDeleteRenderbuffersOES"));
}

TEST(Texture, CompressedUploadPassesItsByteCount)
{
	RecordingDevice recorded;
	lang::Ptr<gr::Texture> t = recorded.device->createTexture(8, 8, 0, gr::SurfaceFormat::ETC1_RGB_4BPP, nullptr, 0);
	EXPECT_EQ(0, recorded.gl.count("glTexImage2D"));
	// 8x8 pixels at 4 bits each is 64 * 4 / 8 = 32 bytes, the size passed as the last argument of
	// glCompressedTexImage2D.
	const unsigned char blocks[32] = {};
	t->blt(4, 4, blocks, 0, 0, 8, 8, gr::SurfaceFormat::ETC1_RGB_4BPP, nullptr, gr::SurfaceFormat());
	EXPECT_EQ(1, recorded.gl.count("glCompressedTexImage2D", {GL_TEXTURE_2D, 0, GL_ETC1_RGB8_OES, 8, 8, 0, 32}));
}

TEST(Texture, ShadowRecordsReplayAfterHibernation)
{
	RecordingDevice recorded;
	// With shadowing on, each upload is kept as a record so that it can be replayed once the GL
	// context comes back.
	recorded.device->setTextureShadowingEnabled(true);
	lang::Ptr<gr::EGL_Texture> t = static_cast<gr::EGL_Texture*>(recorded.device->createTexture(2, 2, 0, gr::SurfaceFormat::A8B8G8R8, nullptr, 0));
	const unsigned pixels[4] = {1, 2, 3, 4};
	t->blt(0, 0, pixels, 8, 0, 2, 2, gr::SurfaceFormat::A8B8G8R8, nullptr, gr::SurfaceFormat());
	EXPECT_EQ(1, t->shadowRecords());
	recorded.device->hibernateContext();
	EXPECT_EQ(0u, t->glTexture());
	// The log is cleared so that only the calls made by resumeContext are counted.
	recorded.gl.clear();
	recorded.device->resumeContext();
	EXPECT_NE(0u, t->glTexture());
	// The one record is replayed as a 2x2 RGBA sub-image upload into the new GL texture.
	EXPECT_EQ(1, recorded.gl.count("glTexSubImage2D", {GL_TEXTURE_2D, 0, 0, 0, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE}));
	// Replaying must not add to the records, or each resume would duplicate them.
	EXPECT_EQ(1, t->shadowRecords());
}

TEST(Texture, DeletingATextureClearsItsBindingOnEveryUnit)
{
	RecordingDevice recorded;
	lang::Ptr<gr::Texture> texture = recorded.device->createTexture(4, 4, 0, gr::SurfaceFormat::A8B8G8R8, nullptr, 0);
	lang::Ptr<gr::Shader> shader = recorded.device->createShader("unlit-tex", 0);
	shader->setTexture("BASEMAP1", texture);
	shader->setTexture("BASEMAP", texture);
	shader->begin();
	shader->beginPass(0);
	shader->end();
	const GLuint name = static_cast<gr::EGL_Texture*>(texture.ptr())->glTexture();
	// The texture is bound to unit 1 through BASEMAP1, as seen in the cached state.
	EXPECT_EQ(name, gr::EGL_State::sm_current.boundTexture(1));
	// Dropping both handles lets the texture be destroyed. Its binding must then read 0 on units 0
	// and 1.
	shader = nullptr;
	texture = nullptr;
	EXPECT_EQ(0u, gr::EGL_State::sm_current.boundTexture(0));
	EXPECT_EQ(0u, gr::EGL_State::sm_current.boundTexture(1));
}

TEST(Texture, ResourcesMayOutliveTheDevice)
{
	// Builds its own context over a bare RecordingGL so that the device can be released while its
	// resources are still held.
	RecordingGL gl;
	lang::Ptr<gr::EGL_Context> device = gr::EGL_createContext(64, 64, gr::Context::ORIENTATION_0, nullptr);
	lang::Ptr<gr::Texture> texture = device->createTexture(4, 4, 0, gr::SurfaceFormat::A8B8G8R8, nullptr, 0);
	lang::Ptr<gr::Image> image = device->createImage(4, 4, 0, gr::SurfaceFormat::A8R8G8B8, nullptr);
	lang::Ptr<gr::Shader> shader = device->createShader("diff-tex", 0);
	gr::VertexFormat format;
	format.addPosition();
	lang::Ptr<gr::Primitive> primitive = device->createPrimitive(gr::Primitive::PRIM_TRI, format, 3, 3, gr::Context::USAGE_STATIC);
	image->draw(device, 0.f, 0.f, 0, 0, 4, 4, 4.f, 4.f);
	device = nullptr;
	// From here, drawing and rendering without a device must reach the GL not at all.
	gl.clear();
	image->draw(nullptr, 0.f, 0.f, 0, 0, 4, 4, 4.f, 4.f);
	EXPECT_EQ(nullptr, image->getShader());
	shader->setMatrix(gr::Shader::PARAM_WORLDTM, math::float4x4(1.f));
	shader->begin();
	shader->beginPass(0);
	primitive->render();
	shader->end();
	EXPECT_TRUE(gl.calls.empty());
	primitive = nullptr;
	shader = nullptr;
	texture = nullptr;
	image = nullptr;
	// Two deletions: one for the texture and one for the image's own texture.
	EXPECT_EQ(2, gl.count("glDeleteTextures"));
}

TEST(Image, TextureSidesArePowersOfTwo)
{
	RecordingDevice recorded;
	// The image keeps its 100x60 size, while its texture is padded to 128x64. Memory is counted on
	// the image size: 100 * 60 * 3 = 18000 bytes.
	lang::Ptr<gr::Image> image = recorded.device->createImage(100, 60, 0, gr::SurfaceFormat::R8G8B8, nullptr);
	EXPECT_EQ(100, image->width());
	EXPECT_EQ(128, image->getTexture()->width());
	EXPECT_EQ(64, image->getTexture()->height());
	EXPECT_EQ(gr::SurfaceFormat::B8G8R8, image->format().type());
	// Zero maps to zero, and exact powers of two map to themselves.
	EXPECT_EQ(0, gr::EGL_Image::nextPowerOfTwo(0));
	EXPECT_EQ(1, gr::EGL_Image::nextPowerOfTwo(1));
	EXPECT_EQ(64, gr::EGL_Image::nextPowerOfTwo(64));
	EXPECT_EQ(1, recorded.device->statistics.allocatedImages);
	EXPECT_EQ(100 * 60 * 3, recorded.device->statistics.allocatedImageMemory);
}

// An image or texture read from a file has each level made by one glTexImage2D that carries its
// pixels, the whole padded level: no empty storage first, no second upload.
TEST(Image, FromAFileTheGLGetsItsPixelsWithItsStorage)
{
	// A 5x3 grey file. The image pads it to 8x4, while the texture made from the same file stays
	// 5x3.
	testsupport::PngImage grey;
	grey.width = 5;
	grey.height = 3;
	grey.colorType = PNG_COLOR_TYPE_GRAY;
	grey.pixels.assign(15, 0x80);
	const testsupport::TemporaryDirectory directory;
	const std::string file = testsupport::writePng(directory.file("grey.png"), grey);

	RecordingDevice recorded;
	lang::Ptr<gr::Image> image = recorded.device->createImage(file.c_str());
	lang::Ptr<gr::Texture> texture = recorded.device->createTexture(file.c_str());
	const std::vector<GLCall> images = callsNamed(recorded.gl, "glTexImage2D");
	ASSERT_EQ(2u, images.size());
	EXPECT_EQ((std::vector<double>{GL_TEXTURE_2D, 0, GL_LUMINANCE, 8, 4, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE}),
		std::vector<double>(images[0].args.begin(), images[0].args.begin() + 8));
	EXPECT_EQ((std::vector<double>{GL_TEXTURE_2D, 0, GL_LUMINANCE, 5, 3, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE}),
		std::vector<double>(images[1].args.begin(), images[1].args.begin() + 8));
	for (const GLCall& call : images)
		EXPECT_NE(0., call.args[8]) << "pixels";
	EXPECT_EQ(0, recorded.gl.count("glTexSubImage2D"));
}

// A texture whose levels are promised whole makes a level's storage at its first upload, empty
// when that upload covers only part of it.
TEST(Texture, WholeLevelsAreMadeByTheirFirstUpload)
{
	RecordingDevice recorded;
	// One mip level gives levels 0 (4x4) and 1 (2x2). No storage is made at creation.
	lang::Ptr<gr::Texture> t = recorded.device->createTexture(4, 4, 1, gr::SurfaceFormat::A8B8G8R8, nullptr, gr::Context::USAGE_WHOLE_LEVELS);
	EXPECT_EQ(0, recorded.gl.count("glTexImage2D"));
	const unsigned char pixels[4 * 4 * 4] = {};
	// This upload covers all of level 0, so its glTexImage2D carries the pixels.
	t->blt(0, 0, pixels, 16, 0, 4, 4, gr::SurfaceFormat::A8B8G8R8, nullptr, gr::SurfaceFormat());
	// This upload covers only 1x1 of level 1, so that level's storage is first made empty (null
	// pixels) and then filled by glTexSubImage2D. The next upload finds the storage made and adds
	// only a sub-image.
	t->blt(0, 0, pixels, 4, 1, 1, 1, gr::SurfaceFormat::A8B8G8R8, nullptr, gr::SurfaceFormat());
	t->blt(1, 1, pixels, 4, 1, 1, 1, gr::SurfaceFormat::A8B8G8R8, nullptr, gr::SurfaceFormat());
	const std::vector<GLCall> images = callsNamed(recorded.gl, "glTexImage2D");
	ASSERT_EQ(2u, images.size());
	EXPECT_EQ((std::vector<double>{GL_TEXTURE_2D, 0, GL_RGBA, 4, 4}), std::vector<double>(images[0].args.begin(), images[0].args.begin() + 5));
	EXPECT_NE(0., images[0].args[8]);
	EXPECT_EQ((std::vector<double>{GL_TEXTURE_2D, 1, GL_RGBA, 2, 2}), std::vector<double>(images[1].args.begin(), images[1].args.begin() + 5));
	EXPECT_EQ(0., images[1].args[8]);
	EXPECT_EQ(2, recorded.gl.count("glTexSubImage2D", {GL_TEXTURE_2D, 1}));
}

TEST(Palette, EntriesAreReadFromTheirOwnPositionAndStayInBounds)
{
	gr::EGL_Palette palette(4);
	const unsigned colours[4] = {0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000004u};
	palette.setEntries(0, colours, gr::SurfaceFormat::A8R8G8B8, 4);
	// 0xDEAD is a sentinel: reading two entries must leave the third slot untouched.
	unsigned out[3] = {0, 0, 0xDEADu};
	palette.getEntries(2, out, gr::SurfaceFormat::A8R8G8B8, 2);
	EXPECT_EQ(0xFF000003u, out[0]);
	EXPECT_EQ(0xFF000004u, out[1]);
	EXPECT_EQ(0xDEADu, out[2]);
	// Past the end: only the entries that exist are copied.
	unsigned tail[3] = {0, 0, 0};
	// Starting at 3 with a count of 3 copies only entry 3. The slots past it keep their 0.
	palette.getEntries(3, tail, gr::SurfaceFormat::A8R8G8B8, 3);
	EXPECT_EQ(0xFF000004u, tail[0]);
	EXPECT_EQ(0u, tail[1]);
	// Writing four colours from position 3 stores only colours[0], into the last entry.
	palette.setEntries(3, colours, gr::SurfaceFormat::A8R8G8B8, 4);
	palette.getEntries(3, tail, gr::SurfaceFormat::A8R8G8B8, 1);
	EXPECT_EQ(0xFF000001u, tail[0]);
	// Position -1 is skipped, so tail[0] is left as it was and entry 0 lands in tail[1].
	palette.getEntries(-1, tail, gr::SurfaceFormat::A8R8G8B8, 2);
	EXPECT_EQ(0xFF000001u, tail[1]);
}
