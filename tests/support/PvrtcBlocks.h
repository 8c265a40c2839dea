#ifndef TESTS_SUPPORT_PVRTCBLOCKS_H
#define TESTS_SUPPORT_PVRTCBLOCKS_H

#include <cstdint>
#include <initializer_list>
#include <vector>

// Hand-made PVRTC 1 blocks and the PVR files that hold them, for decoder, device and benchmark
// fixtures. Plain values and functions.
namespace pvrtc {

// Colour A (bits 1-15 of the colour word): opaque red 5, green 5, blue 4 bits; translucent
// alpha 3, red 4, green 4, blue 3 bits.
inline uint32_t opaqueA(uint32_t r5, uint32_t g5, uint32_t b4) { return 0x8000u | r5 << 10 | g5 << 5 | b4 << 1; }
inline uint32_t translucentA(uint32_t a3, uint32_t r4, uint32_t g4, uint32_t b3) { return a3 << 12 | r4 << 8 | g4 << 4 | b3 << 1; }
// Colour B (bits 16-31): opaque 5, 5, 5 bits; translucent alpha 3 and 4, 4, 4 bits.
inline uint32_t opaqueB(uint32_t r5, uint32_t g5, uint32_t b5) { return 0x8000u | r5 << 10 | g5 << 5 | b5; }
inline uint32_t translucentB(uint32_t a3, uint32_t r4, uint32_t g4, uint32_t b4) { return a3 << 12 | r4 << 8 | g4 << 4 | b4; }

// Modulation words with one 2-bit value for every pixel of a 4 bpp block.
inline uint32_t everyPixel(uint32_t value) { return value * 0x55555555u; }

// One block as stored: the modulation word, then colour B, colour A and the mode bit.
struct Block
{
	uint32_t modulation;
	uint32_t a;
	uint32_t b;
	bool mode;

	void appendTo(std::vector<uint8_t>& bytes) const
	{
		const uint32_t colours = b << 16 | a | (mode ? 1u : 0u);
		for (uint32_t word : {modulation, colours})
			for (int i = 0; i < 4; ++i)
				bytes.push_back(static_cast<uint8_t>(word >> (8 * i)));
	}
};

// Bytes of blocks in the order given (which is the stored Z order).
inline std::vector<uint8_t> bytesOf(std::initializer_list<Block> blocks)
{
	std::vector<uint8_t> bytes;
	for (const Block& b : blocks)
		b.appendTo(bytes);
	return bytes;
}

inline std::vector<uint8_t> repeated(const Block& block, int count)
{
	std::vector<uint8_t> bytes;
	for (int i = 0; i < count; ++i)
		block.appendTo(bytes);
	return bytes;
}

// A legacy PVR file (52-byte header, one surface) of pixel type 0x18 (2 bpp) or 0x19 (4 bpp),
// with or without the alpha flag, holding the given levels' bytes one after another.
inline std::vector<uint8_t> pvrFile(int width, int height, bool twoBpp, bool alpha, std::initializer_list<std::vector<uint8_t>> levels)
{
	std::vector<uint8_t> file;
	auto u32 = [&file](uint32_t v) { for (int i = 0; i < 4; ++i) file.push_back(static_cast<uint8_t>(v >> (8 * i))); };
	u32(52);
	u32(static_cast<uint32_t>(height));
	u32(static_cast<uint32_t>(width));
	u32(static_cast<uint32_t>(levels.size() - 1));
	u32((twoBpp ? 0x18u : 0x19u) | (alpha ? 0x8000u : 0u));
	u32(0);
	u32(twoBpp ? 2 : 4);
	for (int mask = 0; mask < 4; ++mask)
		u32(0);
	u32(0x21525650);
	u32(1);
	for (const std::vector<uint8_t>& level : levels)
		file.insert(file.end(), level.begin(), level.end());
	return file;
}

} // pvrtc

#endif
