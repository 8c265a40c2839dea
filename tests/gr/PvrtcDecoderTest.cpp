#include <support/PvrtcBlocks.h>
#include <gr/GraphicsException.h>
#include <gr/PvrtcDecoder.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

using namespace pvrtc;

namespace
{

typedef gr::SurfaceFormat F;

struct RGBA
{
	int r, g, b, a;
	bool operator==(const RGBA& o) const				{ return r == o.r && g == o.g && b == o.b && a == o.a; }
};

std::ostream& operator<<(std::ostream& out, const RGBA& c)
{
	return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

/** A decoded surface, width x height A8B8G8R8 pixels in a buffer of exactly that size. */
struct Decoded
{
	int width;
	std::vector<uint8_t> pixels;

	RGBA at(int x, int y) const
	{
		const uint8_t* p = &pixels[(size_t)(y * width + x) * 4];
		return RGBA{p[0], p[1], p[2], p[3]};
	}
};

Decoded decode(F format, const std::vector<uint8_t>& blocks, int width, int height)
{
	Decoded d{width, std::vector<uint8_t>((size_t)width * height * 4)};
	gr::decodePVRTC(format, blocks.data(), (int64_t)blocks.size(), width, height, d.pixels.data());
	return d;
}

// 8-bit values of the blocks' colours: 5 bits widen as (c << 3) | (c >> 2).
const uint32_t BLACK_A = opaqueA(0, 0, 0);
const uint32_t WHITE_B = opaqueB(31, 31, 31);
const uint32_t SOME_A = opaqueA(20, 10, 13);			// (165, 82, 222)
const uint32_t SOME_B = opaqueB(3, 29, 17);				// (24, 239, 140)
const uint32_t CLEAR_A = translucentA(3, 15, 0, 7);		// (255, 0, 255), alpha 6 of 15
const uint32_t CLEAR_B = translucentB(5, 8, 4, 1);		// (140, 66, 16), alpha 10 of 15

// Grey of colour B's weight in eighths between black A and white B.
int grey(int eighths)									{ return 255 * eighths / 8; }

// 2 bpp interpolated blocks, black A and white B. Stored 2-bit values: (0, 0) takes only its
// high bit, here set (weight 8); (2, 0) 1 (weight 3); (1, 1) 2 (weight 5); (1, 3) 0. Bit 0
// clear averages four neighbours, set two: those across, or with bit 20 those above and below.
const uint32_t INTERPOLATED = 0x2u | 0x1u << 2 | 0x2u << 8;
const uint32_t ACROSS = INTERPOLATED | 0x1u;
const uint32_t UP_AND_DOWN = INTERPOLATED | 0x1u | 0x1u << 20;

} // namespace

TEST(PvrtcDecoder, HandMadeBlocksDecodeToTheirColours)
{
	struct Probe { int x, y; RGBA colour; };
	struct Case
	{
		const char* what;
		F format;
		Block block;			// every block of the least surface
		std::vector<Probe> probes;
	};
	const RGBA someA{165, 82, 222, 255};
	const RGBA someB{24, 239, 140, 255};
	const Case cases[] = {
		// Uniform opaque blocks in each mode: the colour exactly, at every probe.
		{"4 bpp standard, A", F::RGBA_PVRTC_GL_4BPP, {everyPixel(0), SOME_A, SOME_B, false}, {{0, 0, someA}, {5, 7, someA}}},
		{"4 bpp standard, B", F::RGBA_PVRTC_GL_4BPP, {everyPixel(3), SOME_A, SOME_B, false}, {{0, 0, someB}, {7, 3, someB}}},
		{"4 bpp punch-through, A", F::RGBA_PVRTC_GL_4BPP, {everyPixel(0), SOME_A, SOME_B, true}, {{3, 3, someA}}},
		{"4 bpp punch-through, B", F::RGBA_PVRTC_GL_4BPP, {everyPixel(3), SOME_A, SOME_B, true}, {{3, 3, someB}}},
		{"2 bpp direct, A", F::RGBA_PVRTC_GL_2BPP, {0, SOME_A, SOME_B, false}, {{0, 0, someA}, {15, 7, someA}}},
		{"2 bpp direct, B", F::RGB_PVRTC_GL_2BPP, {0xFFFFFFFFu, SOME_A, SOME_B, false}, {{9, 5, someB}}},
		{"2 bpp interpolated, A", F::RGBA_PVRTC_GL_2BPP, {0, SOME_A, SOME_B, true}, {{0, 0, someA}, {1, 0, someA}, {4, 2, someA}}},
		{"2 bpp interpolated, B", F::RGBA_PVRTC_GL_2BPP, {0xFFFFFFFFu, SOME_A, SOME_B, true}, {{0, 0, someB}, {1, 0, someB}, {4, 2, someB}}},
		// The modulation steps: 3 and 5 eighths in the standard mode, a half in punch-through.
		{"4 bpp 3/8", F::RGB_PVRTC_GL_4BPP, {everyPixel(1), BLACK_A, WHITE_B, false}, {{2, 2, {95, 95, 95, 255}}}},
		{"4 bpp 5/8", F::RGB_PVRTC_GL_4BPP, {everyPixel(2), BLACK_A, WHITE_B, false}, {{2, 2, {159, 159, 159, 255}}}},
		{"4 bpp punch-through half", F::RGBA_PVRTC_GL_4BPP, {everyPixel(1), BLACK_A, WHITE_B, true}, {{2, 2, {127, 127, 127, 255}}}},
		// Translucent colours: 3-bit alpha with a low 0 bit, 4- and 3-bit channels widened.
		{"translucent A", F::RGBA_PVRTC_GL_4BPP, {everyPixel(0), CLEAR_A, CLEAR_B, false}, {{1, 6, {255, 0, 255, 102}}}},
		{"translucent B", F::RGBA_PVRTC_GL_4BPP, {everyPixel(3), CLEAR_A, CLEAR_B, false}, {{1, 6, {140, 66, 16, 170}}}},
		{"translucent B, 2 bpp", F::RGBA_PVRTC_GL_2BPP, {0xFFFFFFFFu, CLEAR_A, CLEAR_B, false}, {{12, 1, {140, 66, 16, 170}}}},
		{"translucent A in an RGB format", F::RGB_PVRTC_GL_4BPP, {everyPixel(0), CLEAR_A, CLEAR_B, false}, {{1, 6, {255, 0, 255, 255}}}},
		// Punch-through: value 2 at (1, 0) only is the half blend with alpha 0; the standard
		// mode reads the same value as 5/8, and an RGB format keeps full alpha.
		{"punch-through", F::RGBA_PVRTC_GL_4BPP, {0x2u << 2, BLACK_A, WHITE_B, true},
			{{1, 0, {127, 127, 127, 0}}, {0, 0, {0, 0, 0, 255}}, {2, 0, {0, 0, 0, 255}}}},
		{"punch-through value in the standard mode", F::RGBA_PVRTC_GL_4BPP, {0x2u << 2, BLACK_A, WHITE_B, false},
			{{1, 0, {159, 159, 159, 255}}}},
		{"punch-through in an RGB format", F::RGB_PVRTC_GL_4BPP, {0x2u << 2, BLACK_A, WHITE_B, true},
			{{1, 0, {127, 127, 127, 255}}}},
		// 2 bpp interpolated: (1, 0) between stored pixels, its upper neighbour (1, -1) the
		// wrapped (1, 7), stored as (1, 3) of the block below; (4, 2) keeps only its high bit
		// in the one-direction modes.
		{"2 bpp four neighbours", F::RGBA_PVRTC_GL_2BPP, {INTERPOLATED, BLACK_A, WHITE_B, true},
			{{1, 0, {grey(4), grey(4), grey(4), 255}}, {0, 0, {255, 255, 255, 255}}, {2, 0, {grey(3), grey(3), grey(3), 255}}}},
		{"2 bpp across", F::RGBA_PVRTC_GL_2BPP, {ACROSS, BLACK_A, WHITE_B, true},
			{{1, 0, {grey(6), grey(6), grey(6), 255}}, {0, 0, {255, 255, 255, 255}}}},
		{"2 bpp up and down", F::RGBA_PVRTC_GL_2BPP, {UP_AND_DOWN, BLACK_A, WHITE_B, true},
			{{1, 0, {grey(3), grey(3), grey(3), 255}}, {4, 2, {0, 0, 0, 255}}}},
	};
	for (const Case& c : cases)
	{
		const int width = c.format.bitsPerPixel() == 2 ? 16 : 8;
		const Decoded d = decode(c.format, repeated(c.block, 4), width, 8);
		for (const Probe& p : c.probes)
			EXPECT_EQ(p.colour, d.at(p.x, p.y)) << c.what << " at " << p.x << "," << p.y;
	}
}

TEST(PvrtcDecoder, ColoursBlendBilinearlyBetweenBlocksAndWrapAtTheEdges)
{
	// Red, green, blue and white blocks, stored in Z order with the row's bit lowest: (0, 0),
	// (0, 1), (1, 0), (1, 1). Each colour sits at its block's centre pixel; between centres the
	// four nearest blend, those beyond an edge taken from the other side.
	const Block red{0, opaqueA(31, 0, 0), opaqueB(31, 0, 0), false};
	const Block green{0, opaqueA(0, 31, 0), opaqueB(0, 31, 0), false};
	const Block blue{0, opaqueA(0, 0, 15), opaqueB(0, 0, 31), false};
	const Block white{0, opaqueA(31, 31, 15), opaqueB(31, 31, 31), false};
	const std::vector<uint8_t> blocks = bytesOf({red, blue, green, white});
	struct Probe { int x, y; RGBA colour; };
	const Decoded four = decode(F::RGB_PVRTC_GL_4BPP, blocks, 8, 8);
	for (const Probe& p : std::vector<Probe>{
		{2, 2, {255, 0, 0, 255}}, {6, 2, {0, 255, 0, 255}}, {2, 6, {0, 0, 255, 255}}, {6, 6, {255, 255, 255, 255}},
		{4, 2, {127, 127, 0, 255}},			// halfway between red and green
		{1, 1, {159, 63, 63, 255}},			// 9/16 red, 3/16 each of green and blue, 1/16 white across both edges
		{7, 7, {159, 191, 191, 255}},		// 9/16 white, red, green and blue pulled in from the far edges
	})
		EXPECT_EQ(p.colour, four.at(p.x, p.y)) << "4 bpp at " << p.x << "," << p.y;

	const Decoded two = decode(F::RGB_PVRTC_GL_2BPP, blocks, 16, 8);
	for (const Probe& p : std::vector<Probe>{
		{4, 2, {255, 0, 0, 255}}, {12, 6, {255, 255, 255, 255}},
		{8, 2, {127, 127, 0, 255}},
		{1, 1, {143, 95, 63, 255}},			// weights 15, 9, 5 and 3 of 32 for red, green, blue and white
	})
		EXPECT_EQ(p.colour, two.at(p.x, p.y)) << "2 bpp at " << p.x << "," << p.y;
}

TEST(PvrtcDecoder, BlendsWidenToEightBitsAsTheFormatRoundsThem)
{
	// Blocks in Z order: top left, bottom left, top right, bottom right; the modulation 0 shows
	// colour A. A pixel's blend C of a channel (weights summing to 16 at 4 bpp, 32 at 2) widens to
	// C / 2 + C / 64 (4 bpp) or C / 4 + C / 128 (2 bpp) for a colour and C / 2 + C / 32 (2 bpp) for
	// alpha, each quotient rounded down; the nearest value to 255 C / 496 (or 992, or 480) would be
	// one higher in each of these.
	const Block two{0, opaqueA(2, 0, 0), opaqueB(0, 0, 0), false};
	const Block three{0, opaqueA(3, 0, 0), opaqueB(0, 0, 0), false};
	const Block clear{0, translucentA(3, 0, 0, 0), translucentB(3, 0, 0, 0), false};
	const Block opaque{0, opaqueA(0, 0, 0), opaqueB(0, 0, 0), false};
	const std::vector<uint8_t> reds = bytesOf({two, two, two, three});
	const std::vector<uint8_t> alphas = bytesOf({clear, clear, clear, opaque});
	struct Case { F format; const std::vector<uint8_t>& blocks; int x, y; RGBA colour; };
	const Case cases[] = {
		{F::RGB_PVRTC_GL_4BPP, reds, 3, 3, {16, 0, 0, 255}},		// C = 2 x 15 + 3 x 1 = 33
		{F::RGB_PVRTC_GL_2BPP, reds, 7, 3, {16, 0, 0, 255}},		// C = 2 x 29 + 3 x 3 = 67
		{F::RGBA_PVRTC_GL_2BPP, alphas, 7, 3, {0, 0, 0, 115}},	// C = 6 x 29 + 15 x 3 = 219
		{F::RGB_PVRTC_GL_4BPP, reds, 6, 6, {24, 0, 0, 255}},		// the bottom-right block's centre: 3 widened exactly
	};
	for (const Case& c : cases)
		EXPECT_EQ(c.colour, decode(c.format, c.blocks, c.format.bitsPerPixel() == 2 ? 16 : 8, 8).at(c.x, c.y))
			<< c.format.toString() << " at " << c.x << "," << c.y;
}

TEST(PvrtcDecoder, BlocksAreStoredInZOrder)
{
	// Block n is uniform in its own colour; each block's centre pixel shows which one it is.
	auto colourOf = [](int n) { return RGBA{(2 * n) << 3 | (2 * n) >> 2, (31 - 2 * n) << 3 | (31 - 2 * n) >> 2, 0, 255}; };
	struct Case { int width, height; std::vector<std::vector<int>> stored; };	// stored[by][bx]
	const Case cases[] = {
		{16, 16, {{0, 2, 8, 10}, {1, 3, 9, 11}, {4, 6, 12, 14}, {5, 7, 13, 15}}},
		{16, 8, {{0, 2, 4, 6}, {1, 3, 5, 7}}},		// the longer side's further bits above
		{8, 16, {{0, 2}, {1, 3}, {4, 6}, {5, 7}}},
	};
	for (const Case& c : cases)
	{
		std::vector<uint8_t> bytes;
		const int count = (c.width / 4) * (c.height / 4);
		for (int n = 0; n < count; ++n)
			Block{0, opaqueA(2 * n, 31 - 2 * n, 0), opaqueB(2 * n, 31 - 2 * n, 0), false}.appendTo(bytes);
		const Decoded d = decode(F::RGB_PVRTC_GL_4BPP, bytes, c.width, c.height);
		for (size_t by = 0; by < c.stored.size(); ++by)
			for (size_t bx = 0; bx < c.stored[by].size(); ++bx)
				EXPECT_EQ(colourOf(c.stored[by][bx]), d.at((int)bx * 4 + 2, (int)by * 4 + 2))
					<< c.width << "x" << c.height << " block " << bx << "," << by;
	}
}

TEST(PvrtcDecoder, SmallLevelsAreTheTopLeftOfTheLeastSurface)
{
	// A level below 8 x 8 (4 bpp) or 16 x 8 (2 bpp) is stored as that least surface, whose
	// blocks still blend and wrap as a whole; the level is its top-left corner.
	std::vector<uint8_t> bytes;
	for (int n = 0; n < 4; ++n)
		Block{0x1B1B1B1Bu * (uint32_t)(n + 1), opaqueA(8 * n, 31 - 8 * n, 3 * n), opaqueB(31, 4 * n, 31 - 4 * n), n % 2 == 1}.appendTo(bytes);
	struct Case { F format; int width, height; };
	for (const Case& c : {Case{F::RGBA_PVRTC_GL_4BPP, 4, 4}, Case{F::RGBA_PVRTC_GL_4BPP, 1, 1}, Case{F::RGBA_PVRTC_GL_4BPP, 8, 2},
		Case{F::RGBA_PVRTC_GL_4BPP, 2, 8}, Case{F::RGBA_PVRTC_GL_2BPP, 8, 4}, Case{F::RGBA_PVRTC_GL_2BPP, 1, 1},
		Case{F::RGBA_PVRTC_GL_2BPP, 16, 2}, Case{F::RGBA_PVRTC_GL_2BPP, 4, 8}})
	{
		const int leastWidth = c.format.bitsPerPixel() == 2 ? 16 : 8;
		const Decoded least = decode(c.format, bytes, leastWidth, 8);
		const Decoded small = decode(c.format, bytes, c.width, c.height);
		for (int y = 0; y < c.height; ++y)
			for (int x = 0; x < c.width; ++x)
				ASSERT_EQ(least.at(x, y), small.at(x, y)) << c.format.toString() << " " << c.width << "x" << c.height << " at " << x << "," << y;
	}
}

TEST(PvrtcDecoder, SurfacesItCannotDecodeAreRefusedBeforeAnythingIsWritten)
{
	struct Case { F format; int width, height; int64_t bytes; const char* fault; };
	const Case cases[] = {
		{F::RGBA_PVRTC_GL_4BPP, 8, 8, 32, nullptr},
		{F::RGBA_PVRTC_GL_4BPP, 8, 8, 31, "its data is shorter than its size needs"},
		{F::RGB_PVRTC_GL_4BPP, 1, 1, 31, "its data is shorter than its size needs"},	// stored as 8 x 8
		{F::RGB_PVRTC_GL_2BPP, 1, 1, 32, nullptr},
		{F::RGB_PVRTC_GL_2BPP, 8, 8, 31, "its data is shorter than its size needs"},	// stored as 16 x 8
		{F::RGBA_PVRTC_GL_2BPP, 32, 16, 127, "its data is shorter than its size needs"},
		{F::RGBA_PVRTC_GL_4BPP, 12, 8, 1024, "PVRTC sides must be powers of two"},
		{F::RGBA_PVRTC_GL_4BPP, 8, 6, 1024, "PVRTC sides must be powers of two"},
		{F::RGBA_PVRTC_GL_4BPP, 0, 8, 1024, "it has no pixels"},
		{F::RGBA_PVRTC_GL_4BPP, 8, -8, 1024, "it has no pixels"},
		{F::ETC1_RGB_4BPP, 8, 8, 1024, "the format is not PVRTC"},
	};
	for (const Case& c : cases)
	{
		const char* fault = gr::pvrtcDecodeFault(c.format, c.width, c.height, c.bytes);
		EXPECT_EQ(std::string(c.fault ? c.fault : "none"), std::string(fault ? fault : "none"))
			<< c.format.toString() << " " << c.width << "x" << c.height << " in " << c.bytes;
		if (!c.fault)
			continue;
		const std::vector<uint8_t> blocks((size_t)c.bytes, 0xA5);
		// Room for the pixels the size asks for, should the decoder go on.
		std::vector<uint8_t> pixels((size_t)std::max(c.width * c.height, 1) * 4, 0x5C);
		try
		{
			gr::decodePVRTC(c.format, blocks.data(), c.bytes, c.width, c.height, pixels.data());
			ADD_FAILURE() << c.fault;
		}
		catch (const gr::GraphicsException& e)
		{
			EXPECT_NE(std::string::npos, std::string(e.getMessage().format().c_str()).find(c.fault));
		}
		for (uint8_t p : pixels)
			ASSERT_EQ(0x5C, p) << c.fault;
	}
}
