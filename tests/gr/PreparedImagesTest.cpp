#include <support/PngEncoder.h>
#include <support/RecordingDevice.h>
#include <support/TemporaryDirectory.h>
#include <gr/ogles/EGL_Image.h>
#include <gr/ogles/PreparedImages.h>
#include <img/ImageReader.h>
#include <io/FileBundle.h>
#include <io/FileInputStream.h>
#include <platform/TaskRunner.h>
#include <gtest/gtest.h>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

/** Runs each task on a thread of its own once released; joins them when it goes. */
class HeldTasks : public platform::TaskRunner
{
public:
	~HeldTasks() override
	{
		release();
		for (std::thread& thread : m_threads)
			thread.join();
	}

	void run(std::function<void()> task) override
	{
		m_threads.emplace_back([this, task] {
			{
				std::unique_lock<std::mutex> lock(m_mutex);
				m_released.wait(lock, [this] { return m_go; });
			}
			task();
		});
	}

	void release()
	{
		{
			std::lock_guard<std::mutex> lock(m_mutex);
			m_go = true;
		}
		m_released.notify_all();
	}

private:
	std::mutex m_mutex;
	std::condition_variable m_released;
	bool m_go = false;
	std::vector<std::thread> m_threads;
};

/** 5 x 3 pixels of the given grey, fully opaque. */
testsupport::PngImage greyImage(uint8_t grey)
{
	testsupport::PngImage image;
	image.width = 5;
	image.height = 3;
	image.colorType = PNG_COLOR_TYPE_GRAY;
	image.pixels.assign(15, grey);
	return image;
}

std::vector<unsigned char> bytesOf(const gr::DecodedLevel& level)
{
	return std::vector<unsigned char>(level.pixels->data(), level.pixels->data() + level.pitch * level.uploadHeight);
}

/** The level as the device reads it from the file itself. */
std::vector<unsigned char> readNow(const std::string& file)
{
	io::FileInputStream in(file.c_str());
	lang::Ptr<img::ImageReader> reader = new img::ImageReader(&in, io::FILEFORMAT_PNG);
	const gr::SurfaceFormat format = gr::convertToCompatibleSurfaceFormat(reader->format());
	return bytesOf(gr::DecodedLevel::read(*reader, format, 8, 4, 0, file.c_str()));
}

// A prepared PNG is taken, once, by the name it is loaded under, with the pixels the device would
// have read itself, padded for its image; a file that is not a PNG is not prepared.
TEST(PreparedImages, APreparedFileIsTakenOnceWithThePixelsOfItsImage)
{
	const testsupport::TemporaryDirectory folder;
	const std::string file = testsupport::writePng(folder.file("grey.png"), greyImage(0x80));
	std::ofstream(folder.file("notes.txt")) << "not an image";
	{
		HeldTasks tasks;
		gr::PreparedImages::prepareFolders({folder.path()}, tasks);
		// Taken while its decoding waits to run: the take waits for it.
		std::thread release([&] { tasks.release(); });
		const std::unique_ptr<gr::PreparedImages::Prepared> prepared = gr::PreparedImages::take(file.c_str());
		release.join();
		ASSERT_NE(nullptr, prepared);
		EXPECT_EQ(5, prepared->width);
		EXPECT_EQ(3, prepared->height);
		EXPECT_EQ(gr::SurfaceFormat::L8, prepared->fileFormat.type());
		EXPECT_EQ(8, prepared->level.uploadWidth);
		EXPECT_EQ(4, prepared->level.uploadHeight);
		EXPECT_EQ(readNow(file), bytesOf(prepared->level));
		EXPECT_EQ(nullptr, gr::PreparedImages::take(file.c_str()));
	}
	EXPECT_EQ(nullptr, gr::PreparedImages::take(folder.file("notes.txt").c_str()));
	gr::PreparedImages::dropUntaken();
}

// What was prepared is not taken when the file changed since, when the installed bundle serves
// the name, when it failed to decode, or once the start-up dropped it; an image whose texture would
// take over 64 MiB is not decoded ahead at all.
TEST(PreparedImages, NotTakenWhereItWouldNotBeWhatTheFileReads)
{
	const testsupport::TemporaryDirectory folder;
	testsupport::PngImage large = greyImage(0);
	large.width = 8193;
	large.height = 4097;
	large.pixels.assign((size_t)large.width * large.height, 0);
	const std::string oversized = testsupport::writePng(folder.file("oversized.png"), large);
	const std::string changed = testsupport::writePng(folder.file("changed.png"), greyImage(0x10));
	const std::string bundled = testsupport::writePng(folder.file("bundled.png"), greyImage(0x20));
	const std::string dropped = testsupport::writePng(folder.file("dropped.png"), greyImage(0x30));
	const std::string broken = folder.file("broken.png");
	std::ofstream(broken, std::ios::binary) << "\x89PNG\r\n\x1a\n but nothing a PNG holds";
	{
		HeldTasks tasks;
		gr::PreparedImages::prepareFolders({folder.path()}, tasks);
		tasks.release();
	}
	testsupport::writePng(changed, greyImage(0x11));
	std::filesystem::last_write_time(changed, std::filesystem::last_write_time(changed) + std::chrono::seconds(2));
	EXPECT_EQ(nullptr, gr::PreparedImages::take(changed.c_str()));

	lang::Ptr<io::FileBundle> bundle = new io::FileBundle;
	bundle->addFile(bundled.c_str(), folder.file("bundle.dat").c_str(), 0, 10);
	io::FileInputStream::sm_fileBundle = bundle.ptr();
	EXPECT_EQ(nullptr, gr::PreparedImages::take(bundled.c_str()));
	io::FileInputStream::sm_fileBundle = nullptr;

	EXPECT_EQ(nullptr, gr::PreparedImages::take(broken.c_str()));
	EXPECT_EQ(nullptr, gr::PreparedImages::take(oversized.c_str()));
	gr::PreparedImages::dropUntaken();
	EXPECT_EQ(nullptr, gr::PreparedImages::take(dropped.c_str()));
}

// An image of a prepared file is made from the decoding: the same image as from the file, its
// storage made by one upload of the whole padded level, and nothing read from the file again.
TEST(PreparedImages, TheDeviceMakesTheImageFromTheDecoding)
{
	const testsupport::TemporaryDirectory folder;
	const std::string file = testsupport::writePng(folder.file("grey.png"), greyImage(0x80));
	{
		HeldTasks tasks;
		gr::PreparedImages::prepareFolders({folder.path()}, tasks);
		tasks.release();
	}
	// Its bytes become no image at all, the file keeping its place, size and time: an image made
	// from it now can only come from the decoding.
	const auto written = std::filesystem::last_write_time(file);
	const std::string noImage(std::filesystem::file_size(file), 'x');
	std::ofstream(file, std::ios::binary) << noImage;
	std::filesystem::last_write_time(file, written);
	RecordingDevice recorded;
	lang::Ptr<gr::Image> image = recorded.device->createImage(file.c_str());
	EXPECT_EQ(5, image->width());
	EXPECT_EQ(8, image->getTexture()->width());
	EXPECT_EQ(gr::SurfaceFormat::L8, image->format().type());
	EXPECT_STREQ(file.c_str(), image->getTexture()->getName().c_str());
	EXPECT_EQ(1, recorded.device->statistics.allocatedImages);
	EXPECT_EQ(1, recorded.gl.count("glTexImage2D", {GL_TEXTURE_2D, 0, GL_LUMINANCE, 8, 4, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE}));
	EXPECT_EQ(0, recorded.gl.count("glTexSubImage2D"));
	gr::PreparedImages::dropUntaken();
}

} // namespace
