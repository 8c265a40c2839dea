#ifndef GR_PREPAREDIMAGES_H
#define GR_PREPAREDIMAGES_H

#include <gr/ogles/DecodedLevel.h>
#include <memory>
#include <string>
#include <vector>

namespace platform
{
class TaskRunner;
}

namespace gr
{

/**
 * PNG files decoded ahead, on background threads while the program starts (its GL context above
 * all), each into the memory its image's texture is uploaded from. The device takes a file's
 * decoding when it creates an image of that file and the file is still the one decoded; what no
 * image took is dropped when the start-up is over. Process-wide: folders are prepared and the
 * rest dropped by the thread that starts the program, decodings taken by the GL thread.
 */
class PreparedImages
{
public:
	/** A decoded file: what its header says, and its only level laid out for an image's texture. */
	struct Prepared
	{
		SurfaceFormat fileFormat;
		int width;
		int height;
		DecodedLevel level;
	};

	/**
	 * Starts decoding the PNG files directly in the folders, in one task on runner. A folder that
	 * is not there adds nothing; a file that fails to decode is let go, its loading says why; a file
	 * over 16 MiB, or an image whose texture would take over 64 MiB, is left to its loading.
	 */
	static void prepareFolders(const std::vector<std::string>& folders, platform::TaskRunner& runner);

	/**
	 * The decoding of the file name opens, waiting for it while it is under way, given up to the
	 * caller. Null when none was prepared or it failed, when the file has changed since, and when
	 * the installed file bundle holds the name (the bundle's copy is what a stream reads).
	 */
	static std::unique_ptr<Prepared> take(const lang::String& name);

	/** Drops what was not taken, waiting for decodings under way. */
	static void dropUntaken();
};

} // gr

#endif
