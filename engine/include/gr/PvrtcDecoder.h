#ifndef GR_PVRTCDECODER_H
#define GR_PVRTCDECODER_H

#include <gr/SurfaceFormat.h>
#include <cstdint>

namespace gr
{

/**
 * Decodes PVRTC 1 surfaces (2 and 4 bits per pixel, with and without alpha) into A8B8G8R8 on the
 * CPU, for a GL without the PVRTC extension. Stateless functions; they read the caller's blocks
 * and write only the caller's pixels, and any thread may call them.
 */

/**
 * Why a width x height surface of the PVRTC format, held in bytes bytes, cannot be decoded: a
 * static text, or null when it can. A surface smaller than the format's least (8 x 8 at 4 bits
 * per pixel, 16 x 8 at 2) is stored at that least size, as getMemoryUsage counts it.
 */
const char* pvrtcDecodeFault(const SurfaceFormat& format, int width, int height, int64_t bytes);

/**
 * Decodes the surface's blocks at src (bytes long) into width x height A8B8G8R8 pixels at dst,
 * rows packed; a surface smaller than the least size is the top-left corner of the least one.
 * The RGB formats decode with full alpha. Throws GraphicsException with pvrtcDecodeFault's reason,
 * before it takes any memory or writes a pixel, when the surface cannot be decoded.
 */
void decodePVRTC(const SurfaceFormat& format, const void* src, int64_t bytes, int width, int height, void* dst);

} // gr

#endif
