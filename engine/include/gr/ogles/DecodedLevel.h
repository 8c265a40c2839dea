#ifndef GR_DECODEDLEVEL_H
#define GR_DECODEDLEVEL_H

#include <gr/SurfaceFormat.h>
#include <lang/PageBuffer.h>
#include <lang/String.h>
#include <memory>

namespace img
{
class ImageReader;
}

namespace gr
{

/**
 * One level of an image file decoded into the memory it is uploaded from: the top left of a
 * whole texture level, whose padding is clear, so that the level's first upload gives the GL every
 * pixel (compressed blocks: the level as the file holds it). Owns its pixels; freed with it.
 */
struct DecodedLevel
{
	/** The level's size in the file. */
	int width;
	int height;
	/** The size of the upload: the texture level's. */
	int uploadWidth;
	int uploadHeight;
	/** Bytes from one row of the upload to the next. */
	int pitch;
	std::unique_ptr<lang::PageBuffer> pixels;

	/**
	 * Decodes the reader's next level (level, of a texture of textureWidth x textureHeight) into
	 * format. Throws GraphicsException, naming the file, when the level is larger than the
	 * texture's; the reader's errors pass through.
	 */
	static DecodedLevel read(img::ImageReader& reader, const SurfaceFormat& format, int textureWidth, int textureHeight,
		int level, const lang::String& name);
};

} // gr

#endif
