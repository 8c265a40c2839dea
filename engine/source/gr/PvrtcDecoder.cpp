#include <gr/PvrtcDecoder.h>
#include <gr/GraphicsException.h>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace gr
{

namespace
{

// A block is 64 bits: the modulation word, then the colour word, both little-endian. It covers
// 4 x 4 pixels at 4 bits per pixel and 8 x 4 at 2.
const int BLOCK_BYTES = 8;
const int BLOCK_HEIGHT_SHIFT = 2;
const int BLOCK_HEIGHT = 1 << BLOCK_HEIGHT_SHIFT;
// Least stored surface, in pixels: 8 high, and 8 or 16 wide.
const int MIN_HEIGHT = 8;
const int MIN_WIDTH_4BPP = 8;
const int MIN_WIDTH_2BPP = 16;

// Modulation: colour B's weight in eighths, colour A taking the rest.
const int WEIGHT_SHIFT = 3;
const int WEIGHT_ONE = 1 << WEIGHT_SHIFT;
const int STANDARD_WEIGHTS[4] = {0, 3, 5, 8};
// The 4 bpp punch-through mode: value 2 is the half blend with alpha 0.
const int PUNCH_THROUGH_WEIGHTS[4] = {0, 4, 4, 8};
const unsigned PUNCH_THROUGH_VALUE = 2;

// Colour word: bit 0 the block's mode, bits 1-15 colour A, bits 16-31 colour B; the top bit of
// each colour set for opaque.
const uint32_t MODE_BIT = 1;
const uint32_t OPAQUE_BIT = 0x8000;
// 2 bpp interpolated mode: modulation bit 0 set keeps neighbours of one direction only, bit 20
// choosing vertical; the values at (0, 0) and (4, 2) then take their high bit as their low one.
const uint32_t ONE_DIRECTION_BIT = 1u << 0;
const uint32_t VERTICAL_BIT = 1u << 20;
const int CENTRE_VALUE_SHIFT = 20;

// Channels of one colour as stored, widened to 5 bits (red, green, blue) and 4 bits (alpha).
enum { RED, GREEN, BLUE, ALPHA, CHANNELS };
// Colours A and B of a block, or their blends, side by side in eight 16-bit lanes that the
// compiler keeps in one vector register (GCC and Clang vector extensions).
typedef uint16_t Lanes __attribute__((vector_size(16)));
// The same register as two halves, colour A's four lanes in the lower one.
typedef uint64_t Halves __attribute__((vector_size(16)));
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "lanes are packed into pixels in little-endian order");
// The bilinear weights of a pixel sum to its block's pixel count, 16 or 32; a 4 bpp blend is
// doubled to the 2 bpp range, where a 5-bit channel reaches 31 x 32 and the 4-bit alpha 15 x 32.
// The format widens such a blend s to 8 bits as s / 4 + s / 128 (colour) and s / 2 + s / 32
// (alpha), each quotient rounded down: one colour's channel becomes (c << 3) | (c >> 2) and a * 17.
// Both are (s * HIGH) >> 2 plus (s * LOW) >> 7, the factors doubling and quadrupling alpha; the
// products stay below 2^11.
const int BLEND_SHIFT_2BPP = 5;
const Lanes HIGH_FACTORS = {1, 1, 1, 2, 1, 1, 1, 2};
const Lanes LOW_FACTORS = {1, 1, 1, 4, 1, 1, 1, 4};
const int HIGH_SHIFT = 2;
const int LOW_SHIFT = 7;
// Row weights: colour B's eighths, with this bit for punch-through pixels.
const uint8_t PUNCH_THROUGH_FLAG = 0x80;
const uint8_t WEIGHT_MASK = 0x0F;

// A channel of 3, 4 or 5 bits widened to 5 by repeating its top bits below it.
uint16_t widenTo5(uint32_t value, int bits)
{
	return (uint16_t)(bits == 5 ? value : (value << (5 - bits)) | (value >> (2 * bits - 5)));
}

/**
 * Colour A (into lanes 0-3) or B (lanes 4-7) from its 16 bits. Opaque: red 5, green 5 and blue 5
 * bits; translucent: alpha 3 (gaining a low 0 bit), red 4, green 4 and blue 4 bits. A's blue has
 * one bit fewer, the mode bit taking its place.
 */
void unpackColour(uint32_t word, bool colourA, Lanes& lanes)
{
	const int lane = colourA ? 0 : CHANNELS;
	const bool opaque = (word & OPAQUE_BIT) != 0;
	const int blueBits = (opaque ? 5 : 4) - (colourA ? 1 : 0);
	const uint32_t blue = (colourA ? word >> 1 : word) & ((1u << blueBits) - 1);
	lanes[lane + RED] = opaque ? (uint16_t)((word >> 10) & 31) : widenTo5((word >> 8) & 15, 4);
	lanes[lane + GREEN] = opaque ? (uint16_t)((word >> 5) & 31) : widenTo5((word >> 4) & 15, 4);
	lanes[lane + BLUE] = widenTo5(blue, blueBits);
	lanes[lane + ALPHA] = opaque ? 15 : (uint16_t)(((word >> 12) & 7) << 1);
}

uint32_t readLE32(const uint8_t* p)
{
	return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

int log2Of(int powerOfTwo)
{
	int bits = 0;
	while ((1 << bits) < powerOfTwo)
		++bits;
	return bits;
}

bool isPowerOfTwo(int n)
{
	return n > 0 && (n & (n - 1)) == 0;
}

/** Blocks across and down a surface: of its least size at least, so 2 x 2 or more. */
struct Grid
{
	int widthShift;
	int blocksX;
	int blocksY;

	Grid(bool twoBpp, int width, int height) :
		widthShift(twoBpp ? 3 : 2),
		blocksX(std::max(width, twoBpp ? MIN_WIDTH_2BPP : MIN_WIDTH_4BPP) >> widthShift),
		blocksY(std::max(height, MIN_HEIGHT) >> BLOCK_HEIGHT_SHIFT)
	{
	}
};

/** The stored surface: its block grid (sides powers of two, at least 2 x 2) and each block unpacked. */
class Blocks
{
public:
	Blocks(bool twoBpp, int width, int height, const uint8_t* src) :
		m_twoBpp(twoBpp),
		m_grid(twoBpp, width, height),
		m_colours(new Lanes[(size_t)m_grid.blocksX * m_grid.blocksY]),
		m_modulation(new uint32_t[(size_t)m_grid.blocksX * m_grid.blocksY]),
		m_modes(new uint8_t[(size_t)m_grid.blocksX * m_grid.blocksY])
	{
		for (int by = 0; by < m_grid.blocksY; ++by)
			for (int bx = 0; bx < m_grid.blocksX; ++bx)
			{
				const size_t block = index(bx, by);
				const uint8_t* p = src + (size_t)mortonIndex(bx, by) * BLOCK_BYTES;
				const uint32_t colours = readLE32(p + 4);
				m_modulation[block] = readLE32(p);
				m_modes[block] = (uint8_t)(colours & MODE_BIT);
				unpackColour(colours & 0xFFFF, true, m_colours[block]);
				unpackColour(colours >> 16, false, m_colours[block]);
			}
	}

	const Grid& grid() const						{ return m_grid; }
	const Lanes& colours(int bx, int by) const		{ return m_colours[index(bx, by)]; }

	/**
	 * Colour B's weight for the first width pixels of row y: eighths, with PUNCH_THROUGH_FLAG on
	 * the pixels whose alpha is 0.
	 */
	void rowWeights(int y, int width, uint8_t* weights) const
	{
		const int by = y >> BLOCK_HEIGHT_SHIFT;
		const int py = y & (BLOCK_HEIGHT - 1);
		if (m_twoBpp)
		{
			for (int x = 0; x < width; ++x)
				weights[x] = (uint8_t)twoBppWeight(x, y);
			return;
		}
		for (int x = 0; x < width; x += BLOCK_HEIGHT)
		{
			const size_t block = index(x >> m_grid.widthShift, by);
			// The block's row of four 2-bit values.
			const uint32_t row = m_modulation[block] >> (8 * py);
			for (int px = 0; px < BLOCK_HEIGHT && x + px < width; ++px)
			{
				const unsigned value = (row >> (2 * px)) & 3;
				weights[x + px] = !m_modes[block] ? (uint8_t)STANDARD_WEIGHTS[value] :
					(uint8_t)(PUNCH_THROUGH_WEIGHTS[value] | (value == PUNCH_THROUGH_VALUE ? PUNCH_THROUGH_FLAG : 0));
			}
		}
	}

private:
	bool m_twoBpp;
	Grid m_grid;
	// Every entry is written on construction, so none is cleared first.
	std::unique_ptr<Lanes[]> m_colours;
	std::unique_ptr<uint32_t[]> m_modulation;
	std::unique_ptr<uint8_t[]> m_modes;

	size_t index(int bx, int by) const				{ return (size_t)by * m_grid.blocksX + bx; }

	int twoBppWeight(int x, int y) const
	{
		const size_t block = index(x >> m_grid.widthShift, y >> BLOCK_HEIGHT_SHIFT);
		const int px = x & 7;
		const int py = y & (BLOCK_HEIGHT - 1);
		const uint32_t bits = m_modulation[block];
		if (!m_modes[block])
			return (bits >> (py * 8 + px)) & 1 ? WEIGHT_ONE : 0;
		if (((px ^ py) & 1) == 0)
			return storedWeight(block, px, py);
		// Between stored pixels: the average of the stored neighbours in the block's directions.
		if (!(bits & ONE_DIRECTION_BIT))
			return (storedAt(x - 1, y) + storedAt(x + 1, y) + storedAt(x, y - 1) + storedAt(x, y + 1) + 2) / 4;
		if (bits & VERTICAL_BIT)
			return (storedAt(x, y - 1) + storedAt(x, y + 1) + 1) / 2;
		return (storedAt(x - 1, y) + storedAt(x + 1, y) + 1) / 2;
	}

	/** Block order: Z order over the square part of the grid with the row's bit lowest, the longer side's further bits above. */
	uint32_t mortonIndex(int bx, int by) const
	{
		const int square = std::min(m_grid.blocksX, m_grid.blocksY);
		const int squareBits = log2Of(square);
		const uint32_t rest = (uint32_t)(m_grid.blocksX > m_grid.blocksY ? bx : by) >> squareBits;
		return spreadBits((uint32_t)by & (square - 1)) | spreadBits((uint32_t)bx & (square - 1)) << 1 | rest << (2 * squareBits);
	}

	/** Moves bit k of a 16-bit value to bit 2k. */
	static uint32_t spreadBits(uint32_t v)
	{
		v = (v | v << 8) & 0x00FF00FFu;
		v = (v | v << 4) & 0x0F0F0F0Fu;
		v = (v | v << 2) & 0x33333333u;
		return (v | v << 1) & 0x55555555u;
	}

	/** The weight a stored pixel of a 2 bpp block holds, (x, y) wrapping at the surface's edges. */
	int storedAt(int x, int y) const
	{
		x &= (m_grid.blocksX << m_grid.widthShift) - 1;
		y &= (m_grid.blocksY << BLOCK_HEIGHT_SHIFT) - 1;
		const size_t block = index(x >> m_grid.widthShift, y >> BLOCK_HEIGHT_SHIFT);
		const int px = x & 7;
		const int py = y & (BLOCK_HEIGHT - 1);
		if (!m_modes[block])
			return (m_modulation[block] >> (py * 8 + px)) & 1 ? WEIGHT_ONE : 0;
		return storedWeight(block, px, py);
	}

	/** A 2 bpp interpolated block keeps 2-bit values for the pixels whose x + y is even, in row order. */
	int storedWeight(size_t block, int px, int py) const
	{
		const uint32_t bits = m_modulation[block];
		const int shift = 2 * (py * 4 + px / 2);
		// The low bits of (0, 0) and, in the one-direction modes, of (4, 2) say how the block
		// interpolates; those values take their high bit in its place.
		if (shift == 0 || (shift == CENTRE_VALUE_SHIFT && (bits & ONE_DIRECTION_BIT)))
			return (bits >> (shift + 1)) & 1 ? WEIGHT_ONE : 0;
		return STANDARD_WEIGHTS[(bits >> shift) & 3];
	}
};

} // namespace

const char* pvrtcDecodeFault(const SurfaceFormat& format, int width, int height, int64_t bytes)
{
	if (!format.isPVRTC())
		return "the format is not PVRTC";
	if (width < 1 || height < 1)
		return "it has no pixels";
	if (!isPowerOfTwo(width) || !isPowerOfTwo(height))
		return "PVRTC sides must be powers of two";
	const Grid grid(format.bitsPerPixel() == 2, width, height);
	if (bytes < (int64_t)grid.blocksX * grid.blocksY * BLOCK_BYTES)
		return "its data is shorter than its size needs";
	return nullptr;
}

void decodePVRTC(const SurfaceFormat& format, const void* src, int64_t bytes, int width, int height, void* dst)
{
	if (const char* fault = pvrtcDecodeFault(format, width, height, bytes))
		lang::throwError(GraphicsException(lang::Format("Can't decode {0} {1}x{2} from {3} bytes: {4}",
			format.toString(), width, height, (double)bytes, fault)));

	const Blocks blocks(format.bitsPerPixel() == 2, width, height, static_cast<const uint8_t*>(src));
	const bool alpha = format.hasAlpha();
	const Grid& grid = blocks.grid();
	const int widthShift = grid.widthShift;
	const int blockWidth = 1 << widthShift;
	const int maskX = grid.blocksX - 1;
	const int maskY = grid.blocksY - 1;
	const uint16_t toTwoBppRange = (uint16_t)(1 << (BLEND_SHIFT_2BPP - widthShift - BLOCK_HEIGHT_SHIFT));
	const Lanes high = HIGH_FACTORS * toTwoBppRange;
	const Lanes low = LOW_FACTORS * toTwoBppRange;
	// Lanes of colour A's and B's shares for each modulation weight.
	Lanes shares[WEIGHT_ONE + 1];
	for (uint16_t w = 0; w <= WEIGHT_ONE; ++w)
	{
		const uint16_t rest = (uint16_t)(WEIGHT_ONE - w);
		shares[w] = Lanes{rest, rest, rest, rest, w, w, w, w};
	}
	const uint32_t opaque = alpha ? 0 : 0xFF000000u;

	// Colours A and B of each block sit at its centre pixel and blend bilinearly with the
	// neighbouring blocks' between centres: first down a column of blocks, then along the row.
	std::vector<Lanes> column((size_t)grid.blocksX);
	std::vector<uint8_t> weights((size_t)width);
	uint8_t* out = static_cast<uint8_t*>(dst);
	for (int y = 0; y < height; ++y)
	{
		const int fromCentre = y - BLOCK_HEIGHT / 2;
		const int top = (fromCentre >> BLOCK_HEIGHT_SHIFT) & maskY;
		const int bottom = (top + 1) & maskY;
		const uint16_t v = (uint16_t)(fromCentre & (BLOCK_HEIGHT - 1));
		for (int bx = 0; bx < grid.blocksX; ++bx)
			column[(size_t)bx] = blocks.colours(bx, top) * (uint16_t)(BLOCK_HEIGHT - v) + blocks.colours(bx, bottom) * v;
		blocks.rowWeights(y, width, weights.data());
		// Pixels from one centre to the next: the left block's weight falls as the right one's
		// rises, so each pixel's sum is the last one's plus the difference of the two blocks
		// (in lanes that wrap, the sums themselves never below 0).
		for (int left = -1, first = -blockWidth / 2; first < width; ++left, first += blockWidth)
		{
			const Lanes& l = column[(size_t)(left & maskX)];
			const Lanes step = column[(size_t)((left + 1) & maskX)] - l;
			const int from = std::max(first, 0);
			const int to = std::min(first + blockWidth, width);
			Lanes sum = l * (uint16_t)blockWidth + step * (uint16_t)(from - first);
			for (int x = from; x < to; ++x, out += 4, sum += step)
			{
				const uint8_t weight = weights[(size_t)x];
				const Lanes widened = ((sum * high) >> HIGH_SHIFT) + ((sum * low) >> LOW_SHIFT);
				const Halves modulated = (Halves)(widened * shares[weight & WEIGHT_MASK]);
				// A's and B's shares add lane by lane as two 64-bit halves (8 x 255 carries into no
				// neighbour); the 8-bit channels then pack into the pixel's bytes.
				const uint64_t blended = ((modulated[0] + modulated[1]) >> WEIGHT_SHIFT) & 0x00FF00FF00FF00FFull;
				const uint64_t paired = blended | blended >> 8;
				uint32_t pixel = ((uint32_t)paired & 0xFFFFu) | ((uint32_t)(paired >> 16) & 0xFFFF0000u) | opaque;
				if (alpha && (weight & PUNCH_THROUGH_FLAG))
					pixel &= 0x00FFFFFFu;
				std::memcpy(out, &pixel, sizeof pixel);
			}
		}
	}
}

} // gr
