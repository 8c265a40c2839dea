// A 1024 x 1024 PVRTC 4 bpp texture decoded on the CPU and uploaded as A8B8G8R8, against the same
// size of ETC1 twice: uploaded compressed through the GL ("etc1_ms"; Mesa's software renderer
// keeps it compressed and decodes texels as it samples them, so this is little more than a
// copy), and decoded on the CPU by the device's own path for a GL without ETC1, into R5G6B5, and
// uploaded ("etc1_cpu_ms"). Each iteration times every path once, in turns; the counters are
// medians in ms, and the ratios medians of each iteration's PVRTC path (decode and upload) over
// the two ETC1 paths ("ratio", "cpu_ratio"; "decode_ratio" the decode alone over "etc1_ms").
#include "Median.h"
#include <support/HeadlessGL.h>
#include <gr/PvrtcDecoder.h>
#include <gr/Texture.h>
#include <gr/ogles/EGL_Context.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <vector>

namespace
{

const int SIZE = 1024;
// Blocks of 4 x 4 pixels, 8 bytes each, in both formats.
const int BLOCKS = (SIZE / 4) * (SIZE / 4);
const int BLOCK_BYTES = 8;

uint32_t nextRandom(uint32_t& state)
{
	state = state * 1103515245u + 12345u;
	return state;
}

// Blocks like artwork's: colours drifting across the texture, modulation anywhere, one block in
// eight punch-through. Stored order does not matter to the cost.
std::vector<uint8_t> pvrtcBlocks()
{
	std::vector<uint8_t> bytes((size_t)BLOCKS * BLOCK_BYTES);
	uint32_t random = 7;
	for (int i = 0; i < BLOCKS; ++i)
	{
		const uint32_t shade = (uint32_t)(i * 31 / BLOCKS);
		const uint32_t a = 0x8000u | shade << 10 | (31 - shade) << 5 | (nextRandom(random) >> 28) << 1;
		const uint32_t b = (nextRandom(random) >> 29) << 12 | (shade / 2) << 8 | 0xF0u;
		const uint32_t words[2] = {nextRandom(random), b << 16 | a | ((nextRandom(random) >> 29) == 0 ? 1u : 0u)};
		for (int w = 0; w < 2; ++w)
			for (int k = 0; k < 4; ++k)
				bytes[(size_t)i * BLOCK_BYTES + 4 * w + k] = (uint8_t)(words[w] >> (8 * k));
	}
	return bytes;
}

std::vector<uint8_t> etc1Blocks()
{
	std::vector<uint8_t> bytes((size_t)BLOCKS * BLOCK_BYTES);
	uint32_t random = 11;
	for (uint8_t& byte : bytes)
		byte = (uint8_t)(nextRandom(random) >> 24);
	return bytes;
}

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
	return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_PvrtcDecode1024(benchmark::State& state)
{
	HeadlessGL gl(64, 64);
	lang::Ptr<gr::EGL_Context> device = gr::EGL_createContext(gl.width(), gl.height(), gr::Context::ORIENTATION_0, nullptr);
	if (!gr::hasGLExtension("GL_OES_compressed_ETC1_RGB8_texture"))
	{
		state.SkipWithError("the GL has no ETC1");
		return;
	}
	const gr::SurfaceFormat pvrtc(gr::SurfaceFormat::RGBA_PVRTC_GL_4BPP);
	const gr::SurfaceFormat etc1(gr::SurfaceFormat::ETC1_RGB_4BPP);
	lang::Ptr<gr::Texture> decoded = device->createTexture(SIZE, SIZE, 0, pvrtc, nullptr, 0);
	lang::Ptr<gr::Texture> compressed = device->createTexture(SIZE, SIZE, 0, etc1, nullptr, 0);
	const gr::SurfaceFormat rgb565(gr::SurfaceFormat::R5G6B5);
	lang::Ptr<gr::Texture> etc1Decoded = device->createTexture(SIZE, SIZE, 0, rgb565, nullptr, 0);
	const std::vector<uint8_t> pvrtcData = pvrtcBlocks();
	const std::vector<uint8_t> etc1Data = etc1Blocks();
	std::vector<uint8_t> pixels((size_t)SIZE * SIZE * 4);

	std::vector<double> decodeMs, uploadMs, pvrtcMs, etc1Ms, etc1CpuMs, ratios, cpuRatios, decodeRatios;
	const int PATHS = 3;
	int first = 0;
	for (auto _ : state)
	{
		for (int pass = 0; pass < PATHS; ++pass)
		{
			const int path = (first + pass) % PATHS;
			if (path == 0)
			{
				const auto start = std::chrono::steady_clock::now();
				gr::decodePVRTC(pvrtc, pvrtcData.data(), (int64_t)pvrtcData.size(), SIZE, SIZE, pixels.data());
				decodeMs.push_back(millisecondsSince(start));
				const auto upload = std::chrono::steady_clock::now();
				decoded->blt(0, 0, pixels.data(), SIZE * 4, 0, SIZE, SIZE, decoded->format(), nullptr, gr::SurfaceFormat());
				gr::gl().glFinish();
				uploadMs.push_back(millisecondsSince(upload));
				pvrtcMs.push_back(millisecondsSince(start));
			}
			else if (path == 1)
			{
				const auto start = std::chrono::steady_clock::now();
				compressed->blt(0, 0, etc1Data.data(), 0, 0, SIZE, SIZE, etc1, nullptr, gr::SurfaceFormat());
				gr::gl().glFinish();
				etc1Ms.push_back(millisecondsSince(start));
			}
			else
			{
				const auto start = std::chrono::steady_clock::now();
				rgb565.copyPixels(pixels.data(), SIZE * 2, gr::SurfaceFormat(), nullptr, etc1, etc1Data.data(), 0,
					gr::SurfaceFormat(), nullptr, SIZE, SIZE);
				etc1Decoded->blt(0, 0, pixels.data(), SIZE * 2, 0, SIZE, SIZE, rgb565, nullptr, gr::SurfaceFormat());
				gr::gl().glFinish();
				etc1CpuMs.push_back(millisecondsSince(start));
			}
		}
		first = (first + 1) % PATHS;
		ratios.push_back(pvrtcMs.back() / etc1Ms.back());
		cpuRatios.push_back(pvrtcMs.back() / etc1CpuMs.back());
		decodeRatios.push_back(decodeMs.back() / etc1Ms.back());
	}
	state.counters["decode_ms"] = median(decodeMs);
	state.counters["upload_ms"] = median(uploadMs);
	state.counters["pvrtc_ms"] = median(pvrtcMs);
	state.counters["etc1_ms"] = median(etc1Ms);
	state.counters["etc1_cpu_ms"] = median(etc1CpuMs);
	state.counters["cpu_ratio"] = median(cpuRatios);
	state.counters["ratio"] = median(ratios);
	state.counters["decode_ratio"] = median(decodeRatios);
	decoded = nullptr;
	compressed = nullptr;
	etc1Decoded = nullptr;
	device = nullptr;
}
BENCHMARK(BM_PvrtcDecode1024)->Iterations(30)->Unit(benchmark::kMillisecond);

} // namespace
