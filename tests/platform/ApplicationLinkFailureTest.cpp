#include <platform/HeadlessApplication.h>
#include <gtest/gtest.h>
#include <thread>

using namespace platform;

namespace
{

// A headless application whose links fail as a window's do when their opener fails: from the
// opener's watch, another thread.
class FailingLinks : public HeadlessApplication
{
public:
	FailingLinks() : HeadlessApplication(LaunchOptions()) {}
	void failFromAnotherThread(const std::string& url, const std::string& reason)
	{
		std::thread([this, url, reason] { urlNotOpened(url, reason); }).join();
	}
};

// A link that could not be opened is logged with why and reaches the listener on the main thread,
// in the main queue's turn; once the listener is gone it is only logged.
TEST(ApplicationLinkFailure, IsLoggedAndHeardOnTheMainThread)
{
	FailingLinks application;
	std::vector<std::string> heard;
	application.setUrlFailureListener([&](const std::string& url, const std::string& reason) {
		heard.push_back(url + " " + reason + (application.onMainThread() ? "" : " (off the main thread)"));
	});
	application.failFromAnotherThread("https://example.org/", "xdg-open ended with exit status 3");
	EXPECT_TRUE(heard.empty());
	testing::internal::CaptureStderr();
	application.mainQueue().runPending();
	EXPECT_EQ("Can't open the link https://example.org/: xdg-open ended with exit status 3\n", testing::internal::GetCapturedStderr());
	EXPECT_EQ(std::vector<std::string>{"https://example.org/ xdg-open ended with exit status 3"}, heard);

	application.failFromAnotherThread("https://example.org/b", "xdg-open was not found");
	application.setUrlFailureListener(nullptr);
	testing::internal::CaptureStderr();
	application.mainQueue().runPending();
	EXPECT_EQ("Can't open the link https://example.org/b: xdg-open was not found\n", testing::internal::GetCapturedStderr());
	EXPECT_EQ(1u, heard.size());
}

} // namespace
