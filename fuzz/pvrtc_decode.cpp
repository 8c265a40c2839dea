#include <gr/PvrtcDecoder.h>
#include <lang/Throwable.h>

#include <cstdint>
#include <vector>

// The first byte picks the format (RGB or RGBA, 2 or 4 bpp), the next two the width and height
// in pixels (so sizes that are no power of two, or 0, come up too); the rest is the blocks.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size < 3)
		return 0;
	static const gr::SurfaceFormat::SurfaceFormatType FORMATS[4] = {gr::SurfaceFormat::RGB_PVRTC_GL_2BPP,
		gr::SurfaceFormat::RGBA_PVRTC_GL_2BPP, gr::SurfaceFormat::RGB_PVRTC_GL_4BPP, gr::SurfaceFormat::RGBA_PVRTC_GL_4BPP};
	const gr::SurfaceFormat format(FORMATS[data[0] & 3]);
	const int width = data[1];
	const int height = data[2];
	std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
	try
	{
		gr::decodePVRTC(format, data + 3, static_cast<int64_t>(size - 3), width, height, pixels.data());
	}
	catch (const lang::Throwable&)
	{
		return 0;
	}
	// The RGB formats have no alpha to show: every pixel comes out opaque.
	if (!format.hasAlpha())
		for (size_t i = 3; i < pixels.size(); i += 4)
			if (pixels[i] != 255)
				__builtin_trap();
	return 0;
}
