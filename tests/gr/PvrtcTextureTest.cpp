/*
 * Writes PVR files of PVRTC levels and loads them through a recording device. When the GL
 * advertises the PVRTC extension, the compressed levels must reach it untouched; otherwise each
 * level must be decoded to RGBA and uploaded. UploadCapture stands between the device and the
 * recording GL table and copies each RGBA upload, so decoded texels can be compared by value.
 * Files that cannot be decoded must throw, naming the file, before any GL texture is made. A
 * headless run draws all cases over green and checks what is composited.
 */
#include <support/HeadlessGL.h>
#include <support/PvrtcBlocks.h>
#include <support/RecordingDevice.h>
#include <support/TemporaryDirectory.h>
#include <gr/GraphicsException.h>
#include <gr/Image.h>
#include <gr/Texture.h>
#include <io/IOException.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

using namespace pvrtc;

namespace
{

typedef gr::SurfaceFormat F;

struct Texel { int r, g, b, a; };
struct Probe { int x, y; Texel texel; };

/**
 * A PVR file with two levels. Level 0 is the least surface (8 x 8 at 4 bpp, 16 x 8 at 2): its four
 * blocks share colours A and B, so that each pixel is what its own block's modulation makes of
 * them; level 1 is one colour.
 */
struct FileCase
{
	const char* name;
	F format;
	std::vector<uint8_t> level0;
	// Expected texels of level 0, given straight, as decoded before any blending.
	std::vector<Probe> probes;
};

const Texel YELLOW{255, 255, 0, 255};
// A and B are the same yellow, so every modulation value decodes to 255, 255, 0 opaque.
const Block LEVEL1{0, opaqueA(31, 31, 0), opaqueB(31, 31, 0), false};

std::vector<FileCase> fileCases()
{
	const uint32_t a = opaqueA(31, 4, 2);					// (255, 33, 33)
	const uint32_t clearB = translucentB(5, 2, 6, 15);	// (33, 99, 255), alpha 10 of 15
	const uint32_t opaqueBlue = opaqueB(4, 12, 31);		// (33, 99, 255)
	// Blocks in Z order: top left, bottom left, top right, bottom right.
	return {
		{"rgba4.pvr", F::RGBA_PVRTC_GL_4BPP,
			bytesOf({{everyPixel(0), a, clearB, true}, {everyPixel(1), a, clearB, true}, {everyPixel(3), a, clearB, true}, {everyPixel(2), a, clearB, true}}),
			{{1, 1, {255, 33, 33, 255}}, {6, 1, {33, 99, 255, 170}}, {1, 6, {144, 66, 144, 212}}, {6, 6, {144, 66, 144, 0}}}},
		{"rgb4.pvr", F::RGB_PVRTC_GL_4BPP,
			bytesOf({{everyPixel(0), a, opaqueBlue, false}, {everyPixel(1), a, opaqueBlue, false}, {everyPixel(3), a, opaqueBlue, false}, {everyPixel(2), a, opaqueBlue, false}}),
			{{1, 1, {255, 33, 33, 255}}, {6, 1, {33, 99, 255, 255}}, {1, 6, {171, 57, 116, 255}}, {6, 6, {116, 74, 171, 255}}}},
		// 2 bpp: direct bits but for the bottom-left block, interpolated with stored values of
		// 5/8 (its (0, 0) taking only its high bit, 1); the bottom-right block in stripes.
		{"rgba2.pvr", F::RGBA_PVRTC_GL_2BPP,
			bytesOf({{0, a, clearB, false}, {0xAAAAAAAAu, a, clearB, true}, {0xFFFFFFFFu, a, clearB, false}, {0x55555555u, a, clearB, false}}),
			{{2, 1, {255, 33, 33, 255}}, {12, 1, {33, 99, 255, 170}}, {2, 5, {116, 74, 171, 201}}, {3, 5, {116, 74, 171, 201}},
				{0, 4, {33, 99, 255, 170}}, {10, 5, {33, 99, 255, 170}}, {11, 5, {255, 33, 33, 255}}}},
		{"rgb2.pvr", F::RGB_PVRTC_GL_2BPP,
			bytesOf({{0, a, opaqueBlue, false}, {0xAAAAAAAAu, a, opaqueBlue, true}, {0xFFFFFFFFu, a, opaqueBlue, false}, {0x55555555u, a, opaqueBlue, false}}),
			{{2, 1, {255, 33, 33, 255}}, {12, 1, {33, 99, 255, 255}}, {2, 5, {116, 74, 171, 255}}, {11, 5, {255, 33, 33, 255}}}},
	};
}

// The least surface's width; its height is 8 in both modes.
int levelWidth(F format)										{ return format.bitsPerPixel() == 2 ? 16 : 8; }

std::string writeFile(const testsupport::TemporaryDirectory& dir, const char* name, const std::vector<uint8_t>& bytes)
{
	const std::string path = dir.file(name);
	std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
	return path;
}

std::string writeCase(const testsupport::TemporaryDirectory& dir, const FileCase& c)
{
	const bool twoBpp = c.format.bitsPerPixel() == 2;
	// Level 1 is four yellow blocks: at half size it is below the least surface, so it is still
	// stored as four whole blocks.
	return writeFile(dir, c.name, pvrFile(levelWidth(c.format), 8, twoBpp, c.format.hasAlpha(), {c.level0, repeated(LEVEL1, 4)}));
}

std::string messageOf(const lang::Throwable& e)					{ return e.getMessage().format().c_str(); }

/** One RGBA upload of a level's pixels, as the GL was given it. */
struct Upload
{
	int level;
	int width;
	int height;
	std::vector<uint8_t> pixels;

	Texel at(int x, int y) const
	{
		// Rows are tightly packed at 4 bytes a pixel, as keep() copied them.
		const uint8_t* p = &pixels[(size_t)(y * width + x) * 4];
		return Texel{p[0], p[1], p[2], p[3]};
	}
};

/**
 * Keeps a copy of every RGBA pixel upload on top of the installed GL table (the recording one),
 * which it calls on. Installed while it lives; one at a time.
 */
class UploadCapture
{
public:
	std::vector<Upload> uploads;

	// Takes the currently installed table first, so calls can be forwarded to it and it can be
	// restored later.
	UploadCapture() : m_below(gr::GLFunctions::current())
	{
		// GL entry points are plain function pointers with no context, so the live capture is
		// reached through this static; a second capture would overwrite it.
		active() = this;
		gr::GLFunctions functions = m_below;
		functions.glTexImage2D = &texImage;
		functions.glTexSubImage2D = &texSubImage;
		gr::GLFunctions::install(functions);
	}

	~UploadCapture()
	{
		// Reinstalls the lower table before clearing active(), so no upload can reach texImage
		// while active() is null.
		gr::GLFunctions::install(m_below);
		active() = nullptr;
	}

private:
	gr::GLFunctions m_below;

	static UploadCapture*& active()								{ static UploadCapture* capture = nullptr; return capture; }

	static void keep(GLint level, GLsizei width, GLsizei height, GLenum format, GLenum type, const void* pixels)
	{
		// Skips uploads with no pixels, which only allocate, and any format other than 8-bit RGBA.
		if (!pixels || format != GL_RGBA || type != GL_UNSIGNED_BYTE)
			return;
		const uint8_t* bytes = static_cast<const uint8_t*>(pixels);
		// Copies width × height × 4 bytes, which assumes tight packing.
		active()->uploads.push_back(Upload{level, width, height, std::vector<uint8_t>(bytes, bytes + (size_t)width * height * 4)});
	}

	static void GL_APIENTRY texImage(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
		GLint border, GLenum format, GLenum type, const void* pixels)
	{
		keep(level, width, height, format, type, pixels);
		// Forwards the call, so the recording table still sees and counts it.
		active()->m_below.glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
	}

	static void GL_APIENTRY texSubImage(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height,
		GLenum format, GLenum type, const void* pixels)
	{
		keep(level, width, height, format, type, pixels);
		active()->m_below.glTexSubImage2D(target, level, x, y, width, height, format, type, pixels);
	}
};

} // namespace

TEST(PvrtcTexture, FilesAreDecodedLevelByLevelWhereTheGLLacksTheExtension)
{
	testsupport::TemporaryDirectory dir;
	for (const FileCase& c : fileCases())
	{
		SCOPED_TRACE(c.name);
		const std::string file = writeCase(dir, c);
		// The recording GL advertises no PVRTC extension here, so the device has to decode.
		RecordingDevice recorded;
		// Declared after the recording device, so it wraps that device's table and is removed
		// before the device goes.
		UploadCapture capture;
		lang::Ptr<gr::Texture> texture = recorded.device->createTexture(file.c_str());
		EXPECT_EQ(F::A8B8G8R8, texture->format().type());
		EXPECT_EQ(0, recorded.gl.count("glCompressedTexImage2D"));
		// Exactly one RGBA upload per level is expected.
		ASSERT_EQ(2u, capture.uploads.size());
		const Upload& level0 = capture.uploads[0];
		const Upload& level1 = capture.uploads[1];
		EXPECT_EQ(0, level0.level);
		EXPECT_EQ(levelWidth(c.format), level0.width);
		EXPECT_EQ(8, level0.height);
		for (const Probe& p : c.probes)
		{
			const Texel t = level0.at(p.x, p.y);
			EXPECT_TRUE(t.r == p.texel.r && t.g == p.texel.g && t.b == p.texel.b && t.a == p.texel.a)
				<< "level 0 at " << p.x << "," << p.y << ": " << t.r << " " << t.g << " " << t.b << " " << t.a;
		}
		// Level 1 is half the size, decoded from its own least surface.
		EXPECT_EQ(1, level1.level);
		ASSERT_EQ(levelWidth(c.format) / 2, level1.width);
		ASSERT_EQ(4, level1.height);
		for (int y = 0; y < level1.height; ++y)
			for (int x = 0; x < level1.width; ++x)
				ASSERT_TRUE(level1.at(x, y).r == 255 && level1.at(x, y).g == 255 && level1.at(x, y).b == 0 && level1.at(x, y).a == 255)
					<< "level 1 at " << x << "," << y;
		// Decoded memory is 4 bytes a texel: at 4 bpp (64 + 16) × 4 = 320, and at 2 bpp (128 + 32)
		// × 4 = 640.
		EXPECT_EQ((level0.width * level0.height + level1.width * level1.height) * 4, recorded.device->statistics.allocatedTextureMemory);
	}
}

TEST(PvrtcTexture, FilesStayCompressedWhereTheGLHasTheExtension)
{
	testsupport::TemporaryDirectory dir;
	const FileCase c = fileCases()[0];
	const std::string file = writeCase(dir, c);
	RecordingDevice recorded;
	// Only GL_IMG_texture_compression_pvrtc matters for PVRTC; the other names make the string
	// look like a real extension list.
	recorded.gl.extensions = "GL_OES_framebuffer_object GL_IMG_texture_compression_pvrtc GL_OES_compressed_ETC1_RGB8_texture";
	lang::Ptr<gr::Texture> texture = recorded.device->createTexture(file.c_str());
	EXPECT_EQ(F::RGBA_PVRTC_GL_4BPP, texture->format().type());
	// An 8 x 8 level at 4 bits a pixel is 32 bytes.
	EXPECT_EQ(1, recorded.gl.count("glCompressedTexImage2D", {GL_TEXTURE_2D, 0, GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 8, 8, 0, 32}));
	// Level 1 is 4 x 4 but still takes 32 bytes, because the whole least surface is uploaded.
	EXPECT_EQ(1, recorded.gl.count("glCompressedTexImage2D", {GL_TEXTURE_2D, 1, GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 4, 4, 0, 32}));
	EXPECT_EQ(0, recorded.gl.count("glTexSubImage2D"));
}

TEST(PvrtcTexture, FilesThatCannotBeDecodedAreRefusedBeforeATextureIsMade)
{
	testsupport::TemporaryDirectory dir;
	std::vector<uint8_t> truncated = pvrFile(8, 8, false, true, {repeated(LEVEL1, 4), repeated(LEVEL1, 4)});
	// Two levels of 32 bytes make 64 bytes of pixel data, and dropping one byte leaves the file
	// short.
	truncated.pop_back();
	struct Case { std::string file; const char* reason; };
	const Case cases[] = {
		{writeFile(dir, "truncated.pvr", truncated), "is truncated: 64 bytes of pixel data expected"},
		{writeFile(dir, "twelve.pvr", pvrFile(12, 12, false, true, {std::vector<uint8_t>(72, 0)})), "PVRTC sides must be powers of two"},
	};
	for (const Case& c : cases)
	{
		RecordingDevice recorded;
		// Both paths, createTexture and createImage, must refuse the file.
		for (bool image : {false, true})
		{
			try
			{
				if (image)
					recorded.device->createImage(c.file.c_str());
				else
					recorded.device->createTexture(c.file.c_str());
				ADD_FAILURE() << c.reason;
			}
			catch (const lang::Throwable& e)
			{
				EXPECT_NE(std::string::npos, messageOf(e).find(c.file)) << messageOf(e);
				EXPECT_NE(std::string::npos, messageOf(e).find(c.reason)) << messageOf(e);
			}
		}
		// Refused before any GL texture or device object was made.
		EXPECT_EQ(0, recorded.gl.count("glGenTextures")) << c.reason;
		EXPECT_EQ(0, recorded.device->statistics.allocatedTextures) << c.reason;
		EXPECT_EQ(0, recorded.device->statistics.allocatedImages) << c.reason;
	}
}

TEST(PvrtcTexture, FilesDrawHeadlessWithTheColoursOfTheirBlocks)
{
	testsupport::TemporaryDirectory dir;
	// Four cases side by side, 16 pixels apart, at orientation 0, so back-buffer pixels map one to
	// one.
	HeadlessGL gl(64, 16);
	ASSERT_TRUE(gl.complete());
	lang::Ptr<gr::EGL_Context> device = gr::EGL_createContext(gl.width(), gl.height(), gr::Context::ORIENTATION_0, nullptr);
	// Green under the pictures: the images blend with premultiplied alpha, so what shows through
	// is green times one minus alpha, added to the texel.
	const RGB background{0, 128, 0};
	device->clear(0xFF008000u, true, false, false);
	const std::vector<FileCase> cases = fileCases();
	for (size_t i = 0; i < cases.size(); ++i)
	{
		lang::Ptr<gr::Image> image = device->createImage(writeCase(dir, cases[i]).c_str());
		image->draw(device, 16.f * (float)i, 0.f, 0, 0, image->width(), image->height(), (float)image->width(), (float)image->height());
	}
	device->present();
	for (size_t i = 0; i < cases.size(); ++i)
		for (const Probe& p : cases[i].probes)
		{
			const Texel& t = p.texel;
			// Example: rgba4 at (6, 1) has alpha 170, so 85 of 255 lets green through, and g = 99
			// + (128 × 85 + 127) / 255 = 99 + 43 = 142.
			const int through = 255 - t.a;
			const RGB expected{t.r + (background.r * through + 127) / 255, t.g + (background.g * through + 127) / 255,
				t.b + (background.b * through + 127) / 255};
			const RGB seen = gl.at(16 * (int)i + p.x, p.y);
			EXPECT_NEAR(expected.r, seen.r, 1) << cases[i].name << " at " << p.x << "," << p.y;
			EXPECT_NEAR(expected.g, seen.g, 1) << cases[i].name << " at " << p.x << "," << p.y;
			EXPECT_NEAR(expected.b, seen.b, 1) << cases[i].name << " at " << p.x << "," << p.y;
		}
	// Releases the device explicitly before the headless GL goes out of scope.
	device = nullptr;
}
