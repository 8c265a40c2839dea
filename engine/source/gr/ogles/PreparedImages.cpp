#include <gr/ogles/PreparedImages.h>
#include <gr/ogles/EGL_Context.h>
#include <gr/ogles/EGL_Image.h>
#include <img/ImageReader.h>
#include <io/ByteArrayInputStream.h>
#include <io/FileBundle.h>
#include <io/FileFormat.h>
#include <io/FileInputStream.h>
#include <platform/TaskRunner.h>
#include <condition_variable>
#include <filesystem>
#include <list>
#include <mutex>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gr
{

namespace
{

// Bounds of what is decoded ahead, which may be decoded in vain: larger files and images are read
// when an image asks for them.
const off_t MAX_FILE_BYTES = off_t(16) << 20;
const int64_t MAX_UPLOAD_BYTES = int64_t(64) << 20;

/** What tells a file from another and from itself changed: its place in the file system, its size and time. */
struct FileIdentity
{
	dev_t device = 0;
	ino_t inode = 0;
	off_t size = 0;
	struct timespec modified = {};

	explicit FileIdentity(const struct stat& s) :
		device(s.st_dev),
		inode(s.st_ino),
		size(s.st_size),
		modified(s.st_mtim)
	{
	}

	bool sameFile(const FileIdentity& o) const		{ return device == o.device && inode == o.inode; }
	bool unchanged(const FileIdentity& o) const
	{
		return sameFile(o) && size == o.size && modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
	}
};

/** A file listed for decoding: where and what it was when listed, and its decoding once done. */
struct Entry
{
	std::string path;
	FileIdentity identity;
	bool done = false;
	std::unique_ptr<PreparedImages::Prepared> prepared;

	Entry(const std::string& p, const FileIdentity& i) : path(p), identity(i) {}
};

/** The decodings, under way or done; made once and never destroyed, so that no decoding outlives it. */
struct Registry
{
	std::mutex mutex;
	std::condition_variable changed;
	std::list<std::shared_ptr<Entry>> entries;
};

Registry& registry()
{
	static Registry* registry = new Registry;
	return *registry;
}

/** The file's bytes and the identity of what was read; false when it can't be read whole. */
bool readFile(const std::string& path, std::vector<unsigned char>* bytes, struct stat* read)
{
	const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
	if (fd < 0)
		return false;
	bool whole = fstat(fd, read) == 0 && read->st_size > 0 && read->st_size <= INT32_MAX;
	if (whole)
	{
		bytes->resize((size_t)read->st_size);
		size_t got = 0;
		while (whole && got < bytes->size())
		{
			const ssize_t n = ::read(fd, bytes->data() + got, bytes->size() - got);
			whole = n > 0;
			got += whole ? (size_t)n : 0;
		}
	}
	close(fd);
	return whole;
}

/** Decodes the entry's file as the device would read it for an image; null when it can't. */
std::unique_ptr<PreparedImages::Prepared> decode(Entry& entry)
{
	try
	{
		std::vector<unsigned char> bytes;
		struct stat read;
		if (!readFile(entry.path, &bytes, &read) || !FileIdentity(read).unchanged(entry.identity))
			return nullptr;
		io::ByteArrayInputStream in(bytes.data(), (int)bytes.size());
		lang::Ptr<img::ImageReader> reader = new img::ImageReader(&in, io::FILEFORMAT_PNG);
		const SurfaceFormat format = convertToCompatibleSurfaceFormat(reader->format());
		const int textureWidth = EGL_Image::nextPowerOfTwo(reader->surfaceWidth());
		const int textureHeight = EGL_Image::nextPowerOfTwo(reader->surfaceHeight());
		if ((int64_t)format.getMemoryUsage(textureWidth, 1) * textureHeight > MAX_UPLOAD_BYTES)
			return nullptr;
		std::unique_ptr<PreparedImages::Prepared> prepared(new PreparedImages::Prepared{reader->format(), reader->surfaceWidth(),
			reader->surfaceHeight(), DecodedLevel()});
		prepared->level = DecodedLevel::read(*reader, format, textureWidth, textureHeight, 0, lang::String(entry.path.c_str()));
		return prepared;
	}
	catch (...)
	{
		// Whatever went wrong, the file's loading meets it again and says so.
		return nullptr;
	}
}

} // namespace

void PreparedImages::prepareFolders(const std::vector<std::string>& folders, platform::TaskRunner& runner)
{
	std::vector<std::shared_ptr<Entry>> listed;
	for (const std::string& folder : folders)
	{
		std::error_code error;
		for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
		{
			const std::string path = it->path().string();
			struct stat s;
			if (io::guessFileFormat(lang::String(path.c_str())) == io::FILEFORMAT_PNG && stat(path.c_str(), &s) == 0 && S_ISREG(s.st_mode) &&
				s.st_size <= MAX_FILE_BYTES)
				listed.push_back(std::make_shared<Entry>(path, FileIdentity(s)));
		}
	}
	if (listed.empty())
		return;
	// Listed before the task starts: a take from now on waits for its file.
	Registry& r = registry();
	{
		std::lock_guard<std::mutex> lock(r.mutex);
		r.entries.insert(r.entries.end(), listed.begin(), listed.end());
	}
	// One thread decodes them in turn: they are done long before the GL context, and one thread
	// leaves one heap of its own behind, not one a file.
	runner.run([listed] {
		for (const std::shared_ptr<Entry>& entry : listed)
		{
			std::unique_ptr<Prepared> prepared = decode(*entry);
			Registry& r = registry();
			{
				std::lock_guard<std::mutex> lock(r.mutex);
				entry->prepared = std::move(prepared);
				entry->done = true;
			}
			r.changed.notify_all();
		}
	});
}

std::unique_ptr<PreparedImages::Prepared> PreparedImages::take(const lang::String& name)
{
	struct stat s;
	if ((io::FileInputStream::sm_fileBundle && io::FileInputStream::sm_fileBundle->containsFile(name)) || stat(name.c_str(), &s) != 0)
		return nullptr;
	const FileIdentity identity(s);
	Registry& r = registry();
	std::unique_lock<std::mutex> lock(r.mutex);
	for (const std::shared_ptr<Entry>& listed : r.entries)
	{
		if (!listed->identity.sameFile(identity))
			continue;
		const std::shared_ptr<Entry> entry = listed;
		r.changed.wait(lock, [&] { return entry->done; });
		r.entries.remove(entry);
		return entry->identity.unchanged(identity) ? std::move(entry->prepared) : nullptr;
	}
	return nullptr;
}

void PreparedImages::dropUntaken()
{
	Registry& r = registry();
	std::unique_lock<std::mutex> lock(r.mutex);
	r.changed.wait(lock, [&] {
		for (const std::shared_ptr<Entry>& entry : r.entries)
			if (!entry->done)
				return false;
		return true;
	});
	r.entries.clear();
}

} // gr
