#include <gr/ogles/DecodedLevel.h>
#include <gr/GraphicsException.h>
#include <img/ImageReader.h>
#include <algorithm>

namespace gr
{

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
	reader.readSurface(decoded.pixels->data(), decoded.pitch, decoded.width, decoded.height, format, nullptr, SurfaceFormat());
	return decoded;
}

} // gr
