#include "support/LoopbackHttpServer.h"
#include "support/TemporaryDirectory.h"
#include "support/WebPageWaits.h"
#include <platform/WebPage.h>
#include <platform/WebPageWait.h>
#include <gtest/gtest.h>
#include <chrono>
#include <fstream>
#include <thread>

using platform::WebPage;
using platform::WebPageWait;

namespace
{

struct Owner : platform::WebPageDelegate
{
	bool shouldStartLoad(const std::string&, platform::WebNavigationType) override { return true; }
	void didFinishLoad() override {}
	void didFailLoad(const std::string&) override {}
};

bool never()
{
	return false;
}

// The pixel at (x, y) as 0xAARRGGBB, premultiplied.
uint32_t pixel(const WebPage::Frame& frame, int x, int y)
{
	const uint8_t* p = &frame.pixels[static_cast<size_t>(y * frame.stride + x * 4)];
	return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

// A page of the test's folder, loaded and settled however long the machine takes to start the
// engine's processes: the steps timed by a test come from an engine already running.
void showFirst(WebPage& page, const testsupport::TemporaryDirectory& folder)
{
	std::ofstream(folder.file("shown.html")) << "<html><body style='background:#996633'></body></html>";
	page.loadUrl("file://" + folder.file("shown.html"));
	testsupport::pumpUntil([&] { return !page.settling(); });
}

} // namespace

// A load that takes longer than the patience in all, its server answering the page and then its
// picture each after more than half of it, is waited for to its picture: each step comes within
// the patience.
TEST(WebPageWaitTest, WaitsForALoadThatTakesStepsHoweverLongItTakes)
{
	const auto delay = WebPageWait::PATIENCE / 2 + std::chrono::seconds(1);
	LoopbackHttpServer server([delay](const LoopbackHttpServer::Request& request) {
		LoopbackHttpServer::Answer answer;
		if (request.path == "/page.html")
			answer.body = "<html><body style='margin:0'><img src='picture.svg'></body></html>";
		else if (request.path == "/picture.svg")
		{
			answer.headers = "Content-Type: image/svg+xml\r\n";
			answer.body = "<svg xmlns='http://www.w3.org/2000/svg' width='50' height='50'><rect width='50' height='50' fill='#336699'/></svg>";
		}
		else
		{
			answer.status = 404;
			return answer;
		}
		std::this_thread::sleep_for(delay);
		return answer;
	});
	testsupport::TemporaryDirectory folder;
	Owner owner;
	WebPage page(100, 100, owner);
	showFirst(page, folder);
	page.loadUrl(server.url("/page.html"));
	WebPageWait().await(never);
	EXPECT_FALSE(page.settling());
	EXPECT_EQ(0xff336699u, pixel(page.frame(), 10, 10));
}

// A page whose script never answers never settles: the wait ends once the patience has gone after
// the last step.
TEST(WebPageWaitTest, APageThatNeverSettlesHoldsTheWaitForThePatienceOnly)
{
	testsupport::TemporaryDirectory folder;
	Owner owner;
	WebPage page(100, 100, owner);
	showFirst(page, folder);
	WebPageWait wait;
	page.evaluateScript("for (;;) {}", [](const std::string&) {});
	wait.await(never);
	EXPECT_TRUE(page.settling());
}
