#include <gr/ogles/DecodedLevel.h>
#include <gr/GraphicsException.h>
#include <gr/PvrtcDecoder.h>
#include <img/ImageReader.h>
#include <algorithm>
#include <vector>

namespace gr
{

namespace
{

/**
 * Reads the reader's next surface, w x h, into dst, rows pitch bytes apart, in format. The reader
 * hands PVRTC on only as it is stored, so a PVRTC level the GL cannot take (format is then
 * A8B8G8R8) is decoded here: its sides are powers of two (the decoder takes no others), so it
 * fills its texture level and its rows are packed at the pitch.
 */
void readLevel(img::ImageReader& reader, unsigned char* dst, int pitch, int w, int h, const SurfaceFormat& format)
{
	const SurfaceFormat stored = reader.format();
	if (!stored.isPVRTC() || format.isPVRTC())
	{
		reader.readSurface(dst, pitch, w, h, format, nullptr, SurfaceFormat());
		return;
	}
	std::vector<unsigned char> blocks((size_t)stored.getMemoryUsage(w, h));
	reader.readSurface(blocks.data(), 0, w, h, stored, nullptr, SurfaceFormat());
	decodePVRTC(stored, blocks.data(), (int64_t)blocks.size(), w, h, dst);
}

} // namespace

DecodedLevel DecodedLevel::read(img::ImageReader& reader, const SurfaceFormat& format, int textureWidth, int textureHeight,
	int level, const lang::String& name)
{
	DecodedLevel decoded;
	decoded.width = reader.surfaceWidth();
	decoded.height = reader.surfaceHeight();
	const bool whole = !format.isCompressed();
	decoded.uploadWidth = whole ? std::max(1, textureWidth >> std::min(level, 31)) : decoded.width;
	decoded.uploadHeight = whole ? std::max(1, textureHeight >> std::min(level, 31)) : decoded.height;
	if (decoded.width > decoded.uploadWidth || decoded.height > decoded.uploadHeight)
		lang::throwError(GraphicsException(lang::Format("Can't load {0}: its level {1} of {2}x{3} is larger than the texture's {4}x{5}",
			name, level, decoded.width, decoded.height, decoded.uploadWidth, decoded.uploadHeight)));
	decoded.pitch = format.getMemoryUsage(decoded.uploadWidth, 1);
	decoded.pixels.reset(new lang::PageBuffer((size_t)std::max(format.getMemoryUsage(decoded.uploadWidth, decoded.uploadHeight), 32)));
	readLevel(reader, decoded.pixels->data(), decoded.pitch, decoded.width, decoded.height, format);
	return decoded;
}

} // gr
