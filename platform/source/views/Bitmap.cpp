/*
 * Decodes image bytes into premultiplied 32-bit pixels that a view can draw. The format is picked
 * from the leading bytes and the reader decodes into A8R8G8B8. Any failure, whether an exception
 * from the reader or a side outside 1 to MAX_SIDE, returns null with its reason.
 */
#include <platform/views/Bitmap.h>
#include <gr/SurfaceFormat.h>
#include <img/ImageReader.h>
#include <io/ByteArrayInputStream.h>
#include <lang/Exception.h>
#include <lang/Ptr.h>

namespace platform {

namespace {

io::FileFormat formatOf(const std::string& bytes)
{
	// compare against a string shorter than the signature returns nonzero, so short input falls
	// through to TGA.
	if (bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0)
		return io::FILEFORMAT_PNG;
	if (bytes.compare(0, 2, "BM") == 0)
		return io::FILEFORMAT_BMP;
	// TGA files carry no signature.
	return io::FILEFORMAT_TGA;
}

} // namespace

Bitmap::Bitmap(int width, int height, std::vector<uint8_t> pixels) :
	m_width(width),
	m_height(height),
	m_pixels(std::move(pixels))
{
}

std::shared_ptr<const Bitmap> Bitmap::decode(const std::string& bytes, std::string* failure)
{
	std::string reason;
	try
	{
		io::ByteArrayInputStream in(bytes.data(), static_cast<int>(bytes.size()));
		lang::Ptr<img::ImageReader> reader(new img::ImageReader(&in, formatOf(bytes)));
		const int width = reader->surfaceWidth();
		const int height = reader->surfaceHeight();
		// The size is checked before the buffer is made, which keeps width * height * 4 bounded.
		if (width <= 0 || height <= 0 || width > MAX_SIDE || height > MAX_SIDE)
			reason = "its size " + std::to_string(width) + " x " + std::to_string(height) + " is not one a view shows";
		else
		{
			// A8R8G8B8 words lie in memory as cairo's ARGB32 does on this little-endian machine.
			std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
			reader->readSurface(pixels.data(), width * 4, width, height, gr::SurfaceFormat::A8R8G8B8, nullptr,
				gr::SurfaceFormat::UNKNOWN);
			for (size_t i = 0; i < pixels.size(); i += 4)
			{
				// Each colour is multiplied by alpha with rounding: for example, 200 at alpha 128
				// gives (25600 + 127) / 255 = 100.
				const unsigned alpha = pixels[i + 3];
				for (size_t c = 0; c < 3; ++c)
					pixels[i + c] = static_cast<uint8_t>((pixels[i + c] * alpha + 127) / 255);
			}
			return std::make_shared<Bitmap>(width, height, std::move(pixels));
		}
	}
	catch (const lang::Throwable& e)
	{
		reason = e.getMessage().format().c_str();
	}
	catch (const std::exception& e)
	{
		reason = e.what();
	}
	// failure may be null; the reason is written only when the caller asks for it.
	if (failure)
		*failure = reason;
	return nullptr;
}

} // platform
