/*
 * Draws through the 2D device into a 64 x 48 headless GL back buffer and reads pixels back to
 * check fills, sprites, lines, clipping, blending, batching, image files and render targets. The
 * fixture is parameterised by orientation, and screen() maps a pixel of the device's turned screen
 * to the back buffer, so one set of expectations holds at every orientation. SetUp needs a
 * complete GL before it makes the device, and it clears to opaque black so that any untouched
 * pixel reads BLACK. PixelsUpright reuses the fixture at orientation 0 only, for checks that do
 * not depend on the turn.
 */
#include <support/HeadlessGL.h>
#include <support/PngEncoder.h>
#include <support/TemporaryDirectory.h>
#include <gr/Image.h>
#include <gr/Texture.h>
#include <lang/Math.h>
#include <gtest/gtest.h>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{

std::string dataPath(const char* name)
{
	const std::string file = __FILE__;
	// The data folder sits beside this source file, found from __FILE__ up to its last '/'.
	return file.substr(0, file.rfind('/')) + "/data/" + name;
}

/** A 64 x 48 back buffer (not square, so a wrong turn shows) with a device at some orientation. */
class Pixels : public ::testing::TestWithParam<int>
{
protected:
	// Declared before the device, which TearDown releases while this GL is still alive.
	HeadlessGL gl{64, 48};
	lang::Ptr<gr::EGL_Context> device;

	void SetUp() override
	{
		ASSERT_TRUE(gl.complete());
		// The test parameter 0 to 3 is taken as the orientation.
		device = gr::EGL_createContext(gl.width(), gl.height(), (gr::Context::OrientationType)GetParam(), nullptr);
		device->clear(0xFF000000u, true, false, false);
	}

	// Drops the device before the gl member is destroyed after the test.
	void TearDown() override								{ device = nullptr; }

	/** The back-buffer pixel under the centre of screen pixel (x, y) of the device's orientation. */
	RGB screen(int x, int y)
	{
		// Samples the centre of the pixel, so floor() below lands inside one back-buffer pixel
		// even after the turn.
		const float sx = (float)x + 0.5f;
		const float sy = (float)y + 0.5f;
		const float w = (float)device->width();
		const float h = (float)device->height();
		float bx = sx;
		float by = sy;
		switch (device->orientation())
		{
		// Example for a quarter turn: screen (0, 0) centres at (0.5, 0.5), giving bx = h - 0.5 and
		// by = 0.5, which is back-buffer column h - 1, row 0.
		case gr::Context::ORIENTATION_90: bx = h - sy; by = sx; break;
		case gr::Context::ORIENTATION_180: bx = w - sx; by = h - sy; break;
		case gr::Context::ORIENTATION_270: bx = sy; by = w - sx; break;
		default: break;
		}
		return gl.at((int)std::floor(bx), (int)std::floor(by));
	}

	struct Probe
	{
		int x;
		int y;
		RGB colour;
	};

	/** Expects each probed screen pixel to hold its colour. */
	void expectScreen(std::initializer_list<Probe> probes)
	{
		for (const Probe& p : probes)
			EXPECT_EQ(p.colour, screen(p.x, p.y)) << "at " << p.x << "," << p.y;
	}

	/** A 32 x 32 image of four 16 x 16 quadrants: red, green over blue, white. */
	lang::Ptr<gr::Image> quadrantImage()
	{
		// The image is A8R8G8B8, but the bytes below are written as r, g, b, a and handed over in
		// the image's own format.
		lang::Ptr<gr::Image> image = device->createImage(32, 32, 0, gr::SurfaceFormat::A8R8G8B8, nullptr);
		std::vector<unsigned char> rgba(32 * 32 * 4);
		for (int y = 0; y < 32; ++y)
			for (int x = 0; x < 32; ++x)
			{
				// Top-left red, top-right green, bottom-left blue, bottom-right white.
				const RGB c = y < 16 ? (x < 16 ? RED : GREEN) : (x < 16 ? BLUE : WHITE);
				unsigned char* p = &rgba[(y * 32 + x) * 4];
				p[0] = (unsigned char)c.r;
				p[1] = (unsigned char)c.g;
				p[2] = (unsigned char)c.b;
				p[3] = 255;
			}
		// Source pitch is 32 pixels of 4 bytes.
		image->blt(0, 0, rgba.data(), 32 * 4, 0, 32, 32, image->format(), nullptr, gr::SurfaceFormat());
		return image;
	}
};

} // namespace

TEST_P(Pixels, FilledRectangleLandsOnItsPixels)
{
	// A 10 x 8 fill at (4, 6) covers x 4 to 13 and y 6 to 13, so the probes check the last pixel
	// inside and the first outside.
	device->fillRect2D(0xFFFF0000u, 4, 6, 10, 8);
	device->present();
	expectScreen({{4, 6, RED}, {13, 13, RED}, {14, 13, BLACK}, {13, 14, BLACK}, {3, 6, BLACK}});
}

TEST_P(Pixels, TexturedSpriteKeepsItsCornersWhereTheyBelong)
{
	lang::Ptr<gr::Image> image = quadrantImage();
	// Drawn at its natural size, the sprite spans x 8 to 39 and y 4 to 35.
	image->draw(device, 8.f, 4.f, 0, 0, 32, 32, 32.f, 32.f);
	device->present();
	expectScreen({{8, 4, RED}, {39, 4, GREEN}, {8, 35, BLUE}, {39, 35, WHITE}, {7, 4, BLACK}, {40, 35, BLACK}});
}

TEST_P(Pixels, RotatedSpriteTurnsAboutItsPivot)
{
	lang::Ptr<gr::Image> image = quadrantImage();
	gr::RenderState2D& state = device->getRenderState2D();
	state.setRotation(lang::Math::PI);
	// The pivot is the sprite's centre in its own coordinates, so a half turn keeps it on the same
	// 8..39 x 4..35 area with the quadrants swapped.
	state.pivot = math::float2(16.f, 16.f);
	image->draw(device, 8.f, 4.f, 0, 0, 32, 32, 32.f, 32.f);
	device->present();
	// Half a turn: the red corner ends bottom right. Sines of pi are not exactly 0, so allow a little.
	const struct { int x, y; RGB colour; } corners[] = {{38, 34, RED}, {9, 34, GREEN}, {38, 5, BLUE}, {9, 5, WHITE}};
	for (const auto& c : corners)
	{
		const RGB seen = screen(c.x, c.y);
		// The probes sit one pixel inside each edge, and the tolerance of 8 allows for a slightly
		// inexact half turn.
		EXPECT_NEAR(c.colour.r, seen.r, 8) << c.x << "," << c.y;
		EXPECT_NEAR(c.colour.g, seen.g, 8) << c.x << "," << c.y;
		EXPECT_NEAR(c.colour.b, seen.b, 8) << c.x << "," << c.y;
	}
}

TEST_P(Pixels, LineIsDrawnAlongItsLength)
{
	device->drawLine2D(0xFF00FF00u, 2, 20, 30, 20, 1);
	device->present();
	for (int x : {4, 16, 28})
	{
		// A one-pixel line along y = 20 lies on a row boundary, so it may rasterise into row 19 or
		// row 20.
		const bool onLine = screen(x, 20) == GREEN || screen(x, 19) == GREEN;
		EXPECT_TRUE(onLine) << "x " << x;
	}
	EXPECT_EQ(BLACK, screen(16, 24));
	// Past the end of the line at x 30.
	EXPECT_EQ(BLACK, screen(34, 20));
}

TEST_P(Pixels, ClipRectangleTurnsWithTheScreen)
{
	// The probes show the Rect as left, top, right, bottom with right and bottom excluded: red
	// fills x 4 to 13 and y 6 to 9.
	device->getRenderState2D().clipRect = gr::Rect(4, 6, 14, 10);
	// Fills the whole screen, so only the clip decides which pixels turn red.
	device->fillRect2D(0xFFFF0000u, 0, 0, device->width(), device->height());
	device->present();
	expectScreen({{4, 6, RED}, {13, 9, RED}, {3, 6, BLACK}, {4, 5, BLACK}, {14, 9, BLACK}, {13, 10, BLACK}});
}

INSTANTIATE_TEST_SUITE_P(Orientation, Pixels, ::testing::Values(0, 1, 2, 3));

// A separate suite, so these tests run only at the single orientation given below.
class PixelsUpright : public Pixels
{
};

TEST_P(PixelsUpright, TexturesFromImageFilesShowTheirColours)
{
	for (const char* name : {"quadrants.png", "quadrants.tga"})
	{
		SCOPED_TRACE(name);
		// Cleared for each file so a pass cannot rest on the previous file's drawing.
		device->clear(0xFF000000u, true, false, false);
		lang::Ptr<gr::Image> image = device->createImage(dataPath(name).c_str());
		// An ASSERT here ends the whole test, not just this file's pass.
		ASSERT_EQ(8, image->width()) << name;
		image->draw(device, 0.f, 0.f, 0, 0, 8, 8, 8.f, 8.f);
		device->present();
		expectScreen({{1, 1, RED}, {6, 1, GREEN}, {1, 6, BLUE}, {6, 6, WHITE}});
	}
	lang::Ptr<gr::Texture> texture = device->createTexture(dataPath("quadrants.png").c_str());
	EXPECT_EQ(8, texture->width());
	// A texture loaded from a file carries its path as its name.
	EXPECT_EQ(dataPath("quadrants.png"), texture->getName().c_str());
}

// An image file of 5 x 3 red pixels lies in the top left of an 8 x 4 texture whose padding is
// clear: drawn whole over blue, the texture shows red where the image is and blue beside it.
TEST_P(PixelsUpright, ImageFromAFileLeavesItsTexturePaddingClear)
{
	testsupport::PngImage red;
	red.width = 5;
	red.height = 3;
	for (int i = 0; i < 15; ++i)
		red.pixels.insert(red.pixels.end(), {255, 0, 0, 255});
	const testsupport::TemporaryDirectory directory;
	const std::string file = testsupport::writePng(directory.file("red.png"), red);

	lang::Ptr<gr::Image> image = device->createImage(file.c_str());
	ASSERT_EQ(8, image->getTexture()->width());
	// The 5 x 3 image is padded to an 8 x 4 texture, the next power of two on each side.
	ASSERT_EQ(4, image->getTexture()->height());
	device->fillRect2D(0xFF0000FFu, 0, 0, 64, 48);
	// Eight screen pixels a texel; filtering blends a little of the neighbours into each probe.
	const math::float2 wholeTexture[4] = {{0.f, 0.f}, {1.f, 0.f}, {0.f, 1.f}, {1.f, 1.f}};
	// A 64 x 32 area over an 8 x 4 texture gives 8 screen pixels per texel; (36, 12) is texel (4,
	// 1), the last red column, (52, 12) is padding texel (6, 1), and (20, 27) lies in padding row
	// 3.
	image->draw(device, 0.f, 0.f, 64.f, 32.f, wholeTexture);
	device->present();
	const struct { int x, y; RGB colour; } probes[] = {{4, 4, RED}, {36, 12, RED}, {52, 12, BLUE}, {20, 27, BLUE}};
	for (const auto& p : probes)
	{
		const RGB seen = screen(p.x, p.y);
		EXPECT_NEAR(p.colour.r, seen.r, 40) << p.x << "," << p.y;
		EXPECT_NEAR(p.colour.g, seen.g, 40) << p.x << "," << p.y;
		EXPECT_NEAR(p.colour.b, seen.b, 40) << p.x << "," << p.y;
	}
}

TEST_P(PixelsUpright, OneImageThriceIsOneFlushAndABAIsThree)
{
	lang::Ptr<gr::Image> a = quadrantImage();
	lang::Ptr<gr::Image> b = quadrantImage();
	for (int i = 0; i < 3; ++i)
		a->draw(device, (float)(i * 16), 0.f, 0, 0, 16, 16, 16.f, 16.f);
	device->present();
	EXPECT_EQ(1, device->statistics.renderedImageFlushes);
	// The third draw covers x 32 to 47 with the red quadrant.
	EXPECT_EQ(RED, screen(40, 8));

	// Resets the counters so only the next frame's flushes are counted.
	device->statistics.reset();
	a->draw(device, 0.f, 20.f, 16, 0, 16, 16, 16.f, 16.f);
	// Switching to b's texture and back to a forces a flush at each change, three in all.
	b->draw(device, 16.f, 20.f, 0, 16, 16, 16, 16.f, 16.f);
	a->draw(device, 32.f, 20.f, 16, 16, 16, 16, 16.f, 16.f);
	device->present();
	EXPECT_EQ(3, device->statistics.renderedImageFlushes);
	expectScreen({{8, 28, GREEN}, {24, 28, BLUE}, {40, 28, WHITE}});
}

TEST_P(PixelsUpright, TranslucentFillBlendsOverWhatIsThere)
{
	device->fillRect2D(0xFFFFFFFFu, 0, 0, 20, 20);
	// Alpha 0x80 red over white keeps red at 255, and green falls to about 255 × (1 - 128 / 255),
	// which is 127.
	device->fillRect2D(0x80FF0000u, 0, 0, 10, 10);
	device->present();
	const RGB blended = screen(5, 5);
	EXPECT_EQ(255, blended.r);
	EXPECT_NEAR(127, blended.g, 2);
	EXPECT_EQ(WHITE, screen(15, 15));
}

TEST_P(PixelsUpright, AlphaFactorFadesSprites)
{
	lang::Ptr<gr::Image> image = quadrantImage();
	// Over the black clear, the red quadrant at half alpha gives r near 128, and green stays 0.
	device->getRenderState2D().alphaFactor = 0.5f;
	image->draw(device, 0.f, 0.f, 0, 0, 32, 32, 32.f, 32.f);
	device->present();
	const RGB faded = screen(4, 4);
	EXPECT_NEAR(128, faded.r, 2);
	EXPECT_EQ(0, faded.g);
}

TEST_P(PixelsUpright, RenderTargetReceivesDrawingAndTheScreenComesBack)
{
	lang::Ptr<gr::Texture> target = device->createTexture(32, 32, 0, gr::SurfaceFormat::A8B8G8R8, nullptr, gr::Context::USAGE_RENDERTARGET);
	device->setRenderTarget(target);
	device->fillRect2D(0xFF0000FFu, 0, 0, 16, 16);
	// Flushes the batched fill into the target before glReadPixels reads the bound framebuffer.
	device->getBatcher().flush();
	// The target starts magenta; the fill covers its top-left corner, which GL counts from the bottom.
	unsigned char drawn[4] = {};
	unsigned char untouched[4] = {};
	// GL rows count from the bottom of the 32-row target, so GL row 29 is row 2 from the top,
	// inside the 16 x 16 fill; (20, 2) lies outside it.
	gr::gl().glReadPixels(2, 29, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, drawn);
	gr::gl().glReadPixels(20, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, untouched);
	EXPECT_EQ((RGB{drawn[0], drawn[1], drawn[2]}), BLUE);
	EXPECT_EQ((RGB{untouched[0], untouched[1], untouched[2]}), (RGB{255, 0, 255}));
	// Restores the screen as the target, and the final checks show the screen's contents survived.
	device->setRenderTarget(nullptr);
	device->fillRect2D(0xFF00FF00u, 0, 0, 4, 4);
	device->present();
	EXPECT_EQ(GREEN, screen(1, 1));
	EXPECT_EQ(BLACK, screen(30, 30));
}

INSTANTIATE_TEST_SUITE_P(Orientation0, PixelsUpright, ::testing::Values(0));
