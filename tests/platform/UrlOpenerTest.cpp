#include <platform/UrlOpener.h>
#include <support/TemporaryDirectory.h>
#include <gtest/gtest.h>
#include <condition_variable>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::UrlOpener;

namespace {

// An opener whose search path is a folder of the test's own, where a test puts a stand-in for the
// desktop's link opener; the openers' ends it hears of, in the order heard.
class UrlOpenerTest : public testing::Test
{
protected:
	testsupport::TemporaryDirectory folder;
	std::mutex mutex;
	std::condition_variable heard;
	std::vector<std::pair<std::string, std::string>> ends;
	std::unique_ptr<UrlOpener> opener = std::make_unique<UrlOpener>(
		[this](const std::string& url, const std::string& failure) {
			std::lock_guard<std::mutex> lock(mutex);
			ends.emplace_back(url, failure);
			heard.notify_all();
		},
		folder.path());

	// A shell script standing in for the opener, run with the URL as its argument.
	void standIn(const std::string& body)
	{
		const std::string path = folder.file(UrlOpener::PROGRAM);
		std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
		ASSERT_EQ(0, chmod(path.c_str(), 0755));
	}

	// Waits for the end of the opener of the URL; its failure.
	std::string endOf(const std::string& url)
	{
		std::unique_lock<std::mutex> lock(mutex);
		for (;;)
		{
			for (const auto& [ended, failure] : ends)
				if (ended == url)
					return failure;
			heard.wait(lock);
		}
	}
};

TEST_F(UrlOpenerTest, AcceptsOnlyUrlsThatCannotBeTakenForOptions)
{
	EXPECT_TRUE(UrlOpener::acceptable("https://example.org/a?b=c;d"));
	EXPECT_TRUE(UrlOpener::acceptable("itms-apps://x/$(rm -rf ~)"));
	EXPECT_FALSE(UrlOpener::acceptable(""));
	EXPECT_FALSE(UrlOpener::acceptable("--help"));
	EXPECT_FALSE(UrlOpener::acceptable("http://a\nb"));
}

TEST_F(UrlOpenerTest, AnOpenerThatCannotStartSaysWhy)
{
	std::string failure;
	EXPECT_FALSE(opener->open("https://example.org/", failure));
	EXPECT_EQ("xdg-open was not found in the folders of PATH (it comes with xdg-utils)", failure);

	// Nor is a URL that the opener would take for an option handed on.
	standIn("exit 0");
	EXPECT_FALSE(opener->open("-x", failure));
	EXPECT_EQ("it is not a URL that can be handed to xdg-open", failure);
}

// The opener runs without a shell, with the URL as its one argument and the search path as its
// PATH; how it ends is heard later: a failure with its exit status or signal, a success as such.
TEST_F(UrlOpenerTest, HowAnOpenerEndsIsHeard)
{
	const struct
	{
		std::string body;
		std::string failure;
	} cases[] = {
		{"exit 0", ""},
		{"exit 3", "xdg-open ended with exit status 3: no program to open it was found"},
		{"exit 9", "xdg-open ended with exit status 9"},
		{"kill -KILL $$", "xdg-open was ended by signal 9 (Killed)"},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.body);
		const std::string url = "https://example.org/?$(touch x)&" + c.body;
		standIn("printf '%s|%s|%s' \"$#\" \"$1\" \"$PATH\" > \"$0.args\"\n" + c.body);
		std::string failure;
		ASSERT_TRUE(opener->open(url, failure)) << failure;
		EXPECT_EQ(c.failure, endOf(url));
		std::string arguments;
		std::getline(std::ifstream(folder.file("xdg-open.args")), arguments);
		EXPECT_EQ("1|" + url + "|" + folder.path(), arguments);
	}
}

// The end of the application does not wait for an opener that takes its time: the opener, here
// one that waits to be let go, ends on its own later.
TEST_F(UrlOpenerTest, GoingDoesNotWaitForAnOpenerStillRunning)
{
	ASSERT_EQ(0, mkfifo(folder.file("xdg-open.release").c_str(), 0600));
	standIn("printf '%s' $$ > \"$0.pid\"\nread line < \"$0.release\"");
	std::string failure;
	ASSERT_TRUE(opener->open("https://example.org/", failure)) << failure;
	opener.reset();

	// Opening the way in waits for the stand-in to read it, after it has written its number.
	const int released = ::open(folder.file("xdg-open.release").c_str(), O_WRONLY);
	ASSERT_LE(0, released);
	ASSERT_EQ(1, write(released, "\n", 1));
	close(released);
	pid_t child = 0;
	std::ifstream(folder.file("xdg-open.pid")) >> child;
	int status = -1;
	ASSERT_EQ(child, waitpid(child, &status, 0));
	EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
	EXPECT_TRUE(ends.empty());
}

} // namespace
