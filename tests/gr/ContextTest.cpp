/*
 * Checks gr::Context and what it creates, mostly through RecordingDevice, which joins a device to
 * a recording GL whose calls and extension string the tests read. The tests cover shader names and
 * state templates, reference keeping by Lock and RenderScene, how orientation turns points and
 * sizes, texture statistics, dynamic primitive pooling, and the surface formats chosen to fit the
 * GL's extensions.
 */
#include <support/RecordingDevice.h>
#include <gr/CubeTexture.h>
#include <gr/GraphicsException.h>
#include <gr/Image.h>
#include <gr/Palette.h>
#include <gr/Shader.h>
#include <gr/Texture.h>
#include <gr/ogles/EGL_Shader_Default.h>
#include <support/CountedObject.h>
#include <gtest/gtest.h>

using gr::Context;

TEST(Context, ShaderParameterNames)
{
	EXPECT_STREQ("NONE", gr::Shader::toString(gr::Shader::PARAM_NONE));
	EXPECT_STREQ("BONEWORLDTM", gr::Shader::toString(gr::Shader::PARAM_BONEWORLDTM));
	EXPECT_STREQ("LIGHTP0", gr::Shader::toString(gr::Shader::PARAM_LIGHTP0));
	EXPECT_STREQ("LIGHTC7", gr::Shader::toString(gr::Shader::PARAM_LIGHTC7));
}

TEST(Context, RectEqualityComparesAllFourSides)
{
	EXPECT_TRUE(gr::Rect(3, 4) == gr::Rect(0, 0, 3, 4));
	EXPECT_FALSE(gr::Rect(0, 0, 3, 4) == gr::Rect(0, 0, 3, 5));
	EXPECT_TRUE(gr::Rect() == gr::Rect(0, 0, 0, 0));
}

namespace
{

class TrackedObject : public gr::ContextObject
{
public:
	// Counts live instances through a shared counter and logs its lock, unlock and destruction
	// into a shared vector; it passes CLASSID_SHADER as its class id.
	TrackedObject(int* live, std::vector<std::string>* log) : ContextObject(CLASSID_SHADER), m_live(live), m_log(log)	{ ++*m_live; }
	~TrackedObject() override							{ --*m_live; m_log->push_back("destroyed"); }
	void lock(int type) override						{ m_log->push_back("lock " + std::to_string(type)); }
	void unlock() override								{ m_log->push_back("unlock"); }

private:
	int* m_live;
	std::vector<std::string>* m_log;
};

} // namespace

TEST(Context, LockKeepsItsObjectAliveUntilUnlocked)
{
	int live = 0;
	std::vector<std::string> log;
	lang::Ptr<TrackedObject> object = new TrackedObject(&live, &log);
	EXPECT_EQ(gr::ContextObject::LOCK_READWRITE, object->locked());
	{
		// The Lock holds a reference, so dropping the last Ptr leaves the object alive until the
		// scope ends. The log shows the unlock before the destruction.
		gr::ContextObject::Lock lock(object, gr::ContextObject::LOCK_WRITE);
		object = nullptr;
		EXPECT_EQ(1, live);
	}
	EXPECT_EQ(0, live);
	EXPECT_EQ((std::vector<std::string>{"lock 2", "unlock", "destroyed"}), log);
}

TEST(Context, EveryDeviceResourceReportsReadAndWrite)
{
	RecordingDevice recorded;
	gr::VertexFormat format;
	format.addPosition();
	lang::Ptr<gr::Primitive> primitive = recorded.device->createPrimitive(gr::Primitive::PRIM_TRI, format, 3, 3, Context::USAGE_STATIC);
	const lang::Ptr<gr::ContextObject> resources[] = {
		primitive,
		recorded.device->createShader("sprite", 0),
		recorded.device->createTexture(4, 4, 0, gr::SurfaceFormat::A8B8G8R8, nullptr, 0),
		recorded.device->createImage(4, 4, 0, gr::SurfaceFormat::A8R8G8B8, nullptr),
		recorded.device->createPalette(4),
	};
	for (const lang::Ptr<gr::ContextObject>& resource : resources)
		EXPECT_EQ(gr::ContextObject::LOCK_READWRITE, resource->locked()) << "class id " << resource->classId();
	// Even while a write lock is held, the primitive still reports LOCK_READWRITE.
	gr::ContextObject::Lock lock(primitive, gr::ContextObject::LOCK_WRITE);
	EXPECT_EQ(gr::ContextObject::LOCK_READWRITE, primitive->locked());
}

TEST(Context, TransformPointToScreenForEachOrientation)
{
	// A 768 x 1024 back buffer, as the tablet's touch screen reports points.
	struct Case { Context::OrientationType orientation; int x, y; int expectedX, expectedY; };
	// With ORIENTATION_90, x becomes y and y becomes 768 - x: (10, 20) goes to (20, 758). With 180
	// both axes flip against 768 x 1024, and with 270, (10, 20) goes to (1024 - 20, 10). An
	// unknown value such as 7 leaves the point alone.
	const Case cases[] = {
		{Context::ORIENTATION_0, 10, 20, 10, 20},
		{Context::ORIENTATION_90, 10, 20, 20, 758},
		{Context::ORIENTATION_180, 0, 0, 768, 1024},
		{Context::ORIENTATION_180, 768, 1024, 0, 0},
		{Context::ORIENTATION_270, 10, 20, 1004, 10},
		{(Context::OrientationType)7, 10, 20, 10, 20},
	};
	for (const Case& c : cases)
	{
		RecordingDevice recorded(768, 1024, c.orientation);
		int x = c.x;
		int y = c.y;
		recorded.device->transformPointToScreen(x, y);
		EXPECT_EQ(c.expectedX, x) << "orientation " << c.orientation;
		EXPECT_EQ(c.expectedY, y) << "orientation " << c.orientation;
	}
}

TEST(Context, LogicalSizeFollowsOrientation)
{
	RecordingDevice recorded(768, 1024, Context::ORIENTATION_90);
	// A quarter turn swaps width and height, and a half turn restores the back buffer's 768 x
	// 1024.
	EXPECT_EQ(1024, recorded.device->width());
	EXPECT_EQ(768, recorded.device->height());
	recorded.device->setOrientation(Context::ORIENTATION_180);
	EXPECT_EQ(768, recorded.device->width());
	EXPECT_EQ(1024, recorded.device->height());
}

TEST(Context, RenderSceneKeepsTheDeviceAlive)
{
	RecordingGL gl;
	Context* device = gr::EGL_createContext(64, 64, Context::ORIENTATION_0, nullptr);
	lang::Ptr<Context> holder = device;
	{
		Context::RenderScene scene(device);
		holder = nullptr;
		// The scene holds the only reference left once the holder lets go.
		EXPECT_EQ(1, device->references());
	}
}

TEST(Context, StatisticsResetClearsEveryCounter)
{
	RecordingDevice recorded;
	Context::Statistics& s = recorded.device->statistics;
	lang::Ptr<gr::Texture> texture = recorded.device->createTexture(4, 4, 0, gr::SurfaceFormat::A8B8G8R8, nullptr, 0);
	EXPECT_EQ(1, s.allocatedTextures);
	// The 4 x 4 A8B8G8R8 texture counts 4 × 4 × 4 = 64 bytes.
	EXPECT_EQ(64, s.allocatedTextureMemory);
	s.renderedFrames = 5;
	s.reset();
	// The loop reads 11 ints laid out one after another from renderedFrames, so reset must zero
	// each of them.
	const int* counters = &s.renderedFrames;
	for (int i = 0; i < 11; ++i)
		EXPECT_EQ(0, counters[i]) << i;
}

TEST(Context, CreateShaderByBaseNameOfAPath)
{
	RecordingDevice recorded;
	// The shader is named after the path's base name, without the directory and ".fx". An unknown
	// template throws a GraphicsException naming the path as given.
	lang::Ptr<gr::Shader> shader = recorded.device->createShader("some/dir/sprite-alpha.fx", 0);
	EXPECT_STREQ("sprite-alpha", shader->name().c_str());
	try
	{
		recorded.device->createShader("shaders/nothing.fx", 0);
		FAIL();
	}
	catch (const gr::GraphicsException& e)
	{
		EXPECT_STREQ("Shader template shaders/nothing.fx not found", e.getMessage().format().c_str());
	}
	EXPECT_THROW(recorded.device->createCubeTexture("sky"), gr::GraphicsException);
}

TEST(Context, TwelveTemplatesWithTheirStateBits)
{
	RecordingDevice recorded;
	struct Case { const char* name; int flags; };
	const Case cases[] = {
		{"unlit-plain", 0x1000}, {"unlit-tex", 0x4000}, {"unlit-tex-alpha", 0xC000}, {"diff-plain", 0x3000},
		{"diff-tex", 0x6000}, {"diff-tex-alpha", 0xB000}, {"sprite", 0x1C000}, {"sprite-alpha", 0x1C000},
		{"sprite-straightalpha", 0x1C000}, {"sprite-plain", 0x19000}, {"sprite-alphaplain", 0x19000}, {"lines-debug", 0x9000},
	};
	for (const Case& c : cases)
	{
		lang::Ptr<gr::Shader> shader = recorded.device->createShader(c.name, 0);
		// The flags must match exactly, and several sprite templates share the same values.
		EXPECT_EQ(c.flags, static_cast<gr::EGL_Shader_Default*>(shader.ptr())->flags()) << c.name;
	}
}

TEST(Context, SortModeIsSharedByTemplateAndClones)
{
	RecordingDevice recorded;
	lang::Ptr<gr::Shader> a = recorded.device->createShader("unlit-tex", 0);
	lang::Ptr<gr::Shader> b = recorded.device->createShader("unlit-tex", 0);
	// Two shaders made from one template, and a clone of either, share the sort mode, while
	// another template keeps SORT_NONE.
	a->setSort(gr::Shader::SORT_BACKTOFRONT);
	EXPECT_EQ(gr::Shader::SORT_BACKTOFRONT, b->sort());
	EXPECT_EQ(gr::Shader::SORT_BACKTOFRONT, lang::Ptr<gr::Shader>(b->clone())->sort());
	EXPECT_EQ(gr::Shader::SORT_NONE, lang::Ptr<gr::Shader>(recorded.device->createShader("unlit-plain", 0))->sort());
}

TEST(Context, CameraPositionIsTakenOnlyBySortingShaders)
{
	RecordingDevice recorded;
	lang::Ptr<gr::Shader> shader = recorded.device->createShader("diff-tex", 0);
	// The camera position reaches the device only once the shader sorts, so the first set leaves x
	// at 0.
	shader->setVector(gr::Shader::PARAM_CAMERAP, math::float4(1.f, 2.f, 3.f, 1.f));
	EXPECT_EQ(0.f, recorded.device->cameraPosition().x);
	shader->setSort(gr::Shader::SORT_FRONTTOBACK);
	shader->setVector(gr::Shader::PARAM_CAMERAP, math::float4(1.f, 2.f, 3.f, 1.f));
	EXPECT_EQ(3.f, recorded.device->cameraPosition().z);
}

TEST(Context, DynamicPrimitivesArePooledInSteps)
{
	RecordingDevice recorded;
	gr::VertexFormat format;
	format.addPosition();
	// A request for 33 vertices gets a primitive of 64, which also serves 60. Another primitive
	// type, or 65 vertices, gets a different primitive, and none of these calls generates a GL
	// buffer.
	gr::Primitive* first = recorded.device->getDynamicPrimitive(gr::Primitive::PRIM_TRI, format, 33, 0);
	EXPECT_EQ(64, first->vertices());
	EXPECT_EQ(first, recorded.device->getDynamicPrimitive(gr::Primitive::PRIM_TRI, format, 60, 0));
	EXPECT_NE(first, recorded.device->getDynamicPrimitive(gr::Primitive::PRIM_LINE, format, 60, 0));
	EXPECT_NE(first, recorded.device->getDynamicPrimitive(gr::Primitive::PRIM_TRI, format, 65, 0));
	EXPECT_EQ(0, recorded.gl.count("glGenBuffers"));
}

TEST(Context, CompressedFormatsFallBackWithoutTheirWholeExtensionToken)
{
	struct Case { const char* extensions; gr::SurfaceFormat::SurfaceFormatType format, expected; };
	// An extension counts only as a whole space-separated token, so names with a suffix or prefix,
	// or pvrtc2 alone, do not count. Without its token, ETC1 falls back to R5G6B5 and each PVRTC
	// format to A8B8G8R8.
	const Case cases[] = {
		{"GL_OES_compressed_ETC1_RGB8_texture", gr::SurfaceFormat::ETC1_RGB_4BPP, gr::SurfaceFormat::ETC1_RGB_4BPP},
		{"GL_A GL_OES_compressed_ETC1_RGB8_texture GL_B", gr::SurfaceFormat::ETC1_RGB_4BPP, gr::SurfaceFormat::ETC1_RGB_4BPP},
		{"GL_OES_compressed_ETC1_RGB8_texture_x GL_OES_compressed_ETC1_RGB8_texture", gr::SurfaceFormat::ETC1_RGB_4BPP, gr::SurfaceFormat::ETC1_RGB_4BPP},
		{"GL_OES_compressed_ETC1_RGB8_texture_x", gr::SurfaceFormat::ETC1_RGB_4BPP, gr::SurfaceFormat::R5G6B5},
		{"", gr::SurfaceFormat::ETC1_RGB_4BPP, gr::SurfaceFormat::R5G6B5},
		{"GL_IMG_texture_compression_pvrtc", gr::SurfaceFormat::RGBA_PVRTC_GL_4BPP, gr::SurfaceFormat::RGBA_PVRTC_GL_4BPP},
		{"GL_A GL_IMG_texture_compression_pvrtc", gr::SurfaceFormat::RGB_PVRTC_GL_2BPP, gr::SurfaceFormat::RGB_PVRTC_GL_2BPP},
		{"GL_IMG_texture_compression_pvrtc GL_B", gr::SurfaceFormat::RGBA_PVRTC_GL_2BPP, gr::SurfaceFormat::RGBA_PVRTC_GL_2BPP},
		{"GL_IMG_texture_compression_pvrtc2 GL_IMG_texture_compression_pvrtc", gr::SurfaceFormat::RGB_PVRTC_GL_4BPP, gr::SurfaceFormat::RGB_PVRTC_GL_4BPP},
		{"GL_IMG_texture_compression_pvrtc2", gr::SurfaceFormat::RGBA_PVRTC_GL_4BPP, gr::SurfaceFormat::A8B8G8R8},
		{"GL_EXT_pvrtc_sRGB xGL_IMG_texture_compression_pvrtc", gr::SurfaceFormat::RGBA_PVRTC_GL_2BPP, gr::SurfaceFormat::A8B8G8R8},
		{"GL_OES_compressed_ETC1_RGB8_texture", gr::SurfaceFormat::RGB_PVRTC_GL_4BPP, gr::SurfaceFormat::A8B8G8R8},
		{"", gr::SurfaceFormat::RGB_PVRTC_GL_2BPP, gr::SurfaceFormat::A8B8G8R8},
	};
	RecordingGL gl;
	for (const Case& c : cases)
	{
		gl.extensions = c.extensions;
		EXPECT_EQ(c.expected, gr::convertToCompatibleSurfaceFormat(c.format).type()) << c.extensions << " " << gr::SurfaceFormat(c.format).toString();
	}
	// Without any extension, A8R8G8B8 and P8 become A8B8G8R8 and R8G8B8 becomes B8G8R8, while L8
	// is kept.
	EXPECT_EQ(gr::SurfaceFormat::A8B8G8R8, gr::convertToCompatibleSurfaceFormat(gr::SurfaceFormat::A8R8G8B8).type());
	EXPECT_EQ(gr::SurfaceFormat::B8G8R8, gr::convertToCompatibleSurfaceFormat(gr::SurfaceFormat::R8G8B8).type());
	EXPECT_EQ(gr::SurfaceFormat::A8B8G8R8, gr::convertToCompatibleSurfaceFormat(gr::SurfaceFormat::P8).type());
	EXPECT_EQ(gr::SurfaceFormat::L8, gr::convertToCompatibleSurfaceFormat(gr::SurfaceFormat::L8).type());
}

TEST(Context, PvrtcTexturesAreMadeDecodedWhereTheGLLacksIt)
{
	RecordingDevice recorded;
	// Without the PVRTC extension the texture is uploaded as 8 x 8 RGBA bytes and counted as 8 × 8
	// × 4 = 256 bytes.
	lang::Ptr<gr::Texture> texture = recorded.device->createTexture(8, 8, 0, gr::SurfaceFormat::RGB_PVRTC_GL_4BPP, nullptr, 0);
	EXPECT_EQ(gr::SurfaceFormat::A8B8G8R8, texture->format().type());
	EXPECT_EQ(1, recorded.gl.count("glTexImage2D", {GL_TEXTURE_2D, 0, GL_RGBA, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE}));
	EXPECT_EQ(256, recorded.device->statistics.allocatedTextureMemory);
	// Once the token is in the extension string, the same request keeps its PVRTC format.
	recorded.gl.extensions += " GL_IMG_texture_compression_pvrtc";
	texture = recorded.device->createTexture(8, 8, 0, gr::SurfaceFormat::RGB_PVRTC_GL_4BPP, nullptr, 0);
	EXPECT_EQ(gr::SurfaceFormat::RGB_PVRTC_GL_4BPP, texture->format().type());
}

TEST(Context, TwoDShadersAreFoundUnderAnyShaderPath)
{
	RecordingDevice recorded;
	// The dot in the directory name does not end up in the names of the 2D shaders.
	recorded.device->setShaderPath("data/shaders.v2");
	EXPECT_STREQ("sprite-plain", recorded.device->plainShader(false)->name().c_str());
	EXPECT_STREQ("sprite-alpha", recorded.device->spriteShader(true)->name().c_str());
}
