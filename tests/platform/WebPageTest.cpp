#include "support/EngineProcesses.h"
#include "support/LoopbackHttpServer.h"
#include "support/SharedWebEngine.h"
#include "support/TemporaryDirectory.h"
#include "support/WebPageWaits.h"
#include <platform/Application.h>
#include <platform/ApplicationDelegate.h>
#include <platform/DisplayLink.h>
#include <platform/WebPage.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>
#include <tuple>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::TouchPhase;
using platform::WebNavigationType;
using platform::WebPage;
using testsupport::engineProcesses;
using testsupport::pumpUntil;
using testsupport::waitForEngineProcessesToEnd;

// The tests of WebPageTest share one start of the web engine; those of WebEngineTest, which count
// the engine's processes as pages come and go, start it afresh.
namespace
{

// Records what a page reports; allows or refuses every navigation.
struct Recorder : platform::WebPageDelegate
{
	bool shouldStartLoad(const std::string& url, WebNavigationType type) override
	{
		navigations.push_back({url, type});
		return allow;
	}
	void didStartLoad() override
	{
		++starts;
		lastReport = "start";
		if (afterStart)
			afterStart();
	}
	void didFinishLoad() override
	{
		++finishes;
		lastReport = "finish";
	}
	void didFailLoad(const std::string& reason) override
	{
		failures.push_back(reason);
		lastReport = "failure";
		if (afterFailure)
			afterFailure();
	}
	void frameChanged() override { ++frames; }

	struct Navigation
	{
		std::string url;
		WebNavigationType type;
	};

	bool allow = true;
	std::function<void()> afterStart;
	std::function<void()> afterFailure;
	std::vector<Navigation> navigations;
	int starts = 0;
	int finishes = 0;
	int frames = 0;
	std::vector<std::string> failures;
	// "start", "finish" or "failure"; "" before the first.
	std::string lastReport;
};

// The pixel at (x, y) as 0xAARRGGBB, premultiplied; 0 outside the frame.
uint32_t pixel(const WebPage::Frame& frame, int x, int y)
{
	if (x < 0 || y < 0 || x >= frame.width || y >= frame.height)
		return 0;
	const uint8_t* p = &frame.pixels[static_cast<size_t>(y * frame.stride + x * 4)];
	return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

// Answers a script evaluation with its text; "?" until it came.
struct Answer
{
	std::string text = "?";
	std::function<void(const std::string&)> take() { return [this](const std::string& t) { text = t; }; }
	bool came() const { return text != "?"; }
};

// The script's value in the page. Its answer comes after whatever the engine began for the page
// before it was asked: a load that a refusal let through, or the engine's own error page, has
// reported its start by then.
std::string evaluate(WebPage& page, const std::string& script)
{
	Answer answer;
	page.evaluateScript(script, answer.take());
	pumpUntil([&] { return answer.came(); });
	return answer.text;
}

class WebPageFolder : public ::testing::Test
{
protected:
	// A page in the test's folder, as a file URL.
	std::string write(const std::string& name, const std::string& html)
	{
		std::ofstream(m_folder.file(name)) << html;
		return url(name);
	}
	std::string url(const std::string& name) const { return "file://" + m_folder.file(name); }

	// Loads url into page and waits for its one report; true when it finished.
	static bool load(WebPage& page, Recorder& recorder, const std::string& url)
	{
		const int finishes = recorder.finishes;
		const size_t failures = recorder.failures.size();
		page.loadUrl(url);
		EXPECT_TRUE(page.loading());
		pumpUntil([&] { return recorder.finishes > finishes || recorder.failures.size() > failures; });
		return recorder.finishes > finishes;
	}

	testsupport::TemporaryDirectory m_folder;
};

class WebPageTest : public WebPageFolder
{
protected:
	static void SetUpTestSuite() { testsupport::SharedWebEngine::hold(); }
	static void TearDownTestSuite() { testsupport::SharedWebEngine::release(); }
};

using WebEngineTest = WebPageFolder;

} // namespace

// The picture shows the page's colours where it paints them, premultiplied, and nothing where it
// paints nothing, so that the game shows through.
TEST_F(WebPageTest, DrawsThePageOverAClearBackground)
{
	Recorder recorder;
	WebPage page(300, 200, recorder);
	EXPECT_EQ(0u, page.frame().serial);
	EXPECT_TRUE(page.frame().pixels.empty());
	const auto block = [](int x, int y, const char* colour) {
		return "<div style='position:absolute;left:" + std::to_string(x) + "px;top:" + std::to_string(y) +
			"px;width:100px;height:50px;background:" + colour + "'></div>";
	};
	ASSERT_TRUE(load(page, recorder,
		write("colours.html", "<html><body style='margin:0'>" + block(0, 0, "#ff0000") + block(100, 0, "#00ff00") +
			block(0, 50, "#0000ff") + block(100, 50, "rgba(255,255,255,0.5)") + block(200, 100, "#336699") + "</body></html>")));
	pumpUntil([&] { return !page.settling(); });
	const WebPage::Frame& frame = page.frame();
	EXPECT_EQ(300, frame.width);
	EXPECT_EQ(200, frame.height);
	EXPECT_EQ(1200, frame.stride);
	EXPECT_EQ(size_t(1200 * 200), frame.pixels.size());
	EXPECT_EQ(uint64_t(recorder.frames), frame.serial);
	struct Place
	{
		int x;
		int y;
		uint32_t argb;
	};
	for (const Place p : {Place{1, 1, 0xffff0000}, Place{98, 48, 0xffff0000}, Place{150, 25, 0xff00ff00},
			 Place{50, 75, 0xff0000ff}, Place{150, 75, 0x80808080}, Place{250, 125, 0xff336699},
			 Place{250, 25, 0}, Place{50, 150, 0}, Place{299, 199, 0}})
		EXPECT_EQ(p.argb, pixel(frame, p.x, p.y)) << std::hex << p.x << "," << p.y << ": " << pixel(frame, p.x, p.y);
}

// A page drawn at 2.5 pixels a point lays out at its size in points and draws its pictures at
// that many pixels: the edges of its blocks lie 2.5 times as far out, and a finger lands on the
// point under it.
TEST_F(WebPageTest, DrawsAtItsScaleWhatItLaysOutInPoints)
{
	Recorder recorder;
	WebPage page(120, 80, recorder, 2.5f);
	ASSERT_TRUE(load(page, recorder,
		write("scaled.html", "<html><body style='margin:0'><div style='width:40px;height:20px;background:#ff0000'></div>"
			"<a href='tapped.html' style='position:absolute;left:60px;top:40px;width:40px;height:30px;background:#0000ff'></a>"
			"</body></html>")));
	pumpUntil([&] { return !page.settling(); });
	const WebPage::Frame& frame = page.frame();
	EXPECT_EQ(300, frame.width);
	EXPECT_EQ(200, frame.height);
	for (const auto& [x, y, argb] : {std::tuple{99, 49, 0xffff0000u}, std::tuple{100, 49, 0u}, std::tuple{99, 50, 0u},
			 std::tuple{150, 100, 0xff0000ffu}, std::tuple{149, 100, 0u}})
		EXPECT_EQ(argb, pixel(frame, x, y)) << std::hex << std::dec << x << "," << y << ": " << std::hex << pixel(frame, x, y);
	page.pointer(TouchPhase::Began, 70, 50);
	page.pointer(TouchPhase::Ended, 70, 50);
	pumpUntil([&] { return recorder.navigations.size() > 1; });
	EXPECT_NE(std::string::npos, recorder.navigations.back().url.find("tapped.html")) << recorder.navigations.back().url;
}

// A finished page settles once its first picture with anything in it has come, however long after
// the finish that is, and a page that lays out nothing settles without one. The page's block shows
// only two seconds after its load, as on a machine that paints it that late: a settling that ended
// on a clock of its own would come before the block's picture. Each load is looked at as it
// finishes, in the delegate's call; one that finished before its picture came shows the wait, and
// one that did not shows nothing, so the page is loaded again.
TEST_F(WebPageTest, SettlesOnceItsPictureHasComeHoweverLongThatTakes)
{
	struct Late : Recorder
	{
		WebPage* page = nullptr;
		int unpaintedFinishes = 0;
		void didFinishLoad() override
		{
			Recorder::didFinishLoad();
			if (!page || painted(page->frame()))
				return;
			++unpaintedFinishes;
			EXPECT_TRUE(page->settling());
		}
		static bool painted(const WebPage::Frame& frame)
		{
			for (size_t alpha = 3; alpha < frame.pixels.size(); alpha += 4)
				if (frame.pixels[alpha])
					return true;
			return false;
		}
	} recorder;
	const std::string late = write("late.html",
		"<html><body style='margin:0' onload=\"setTimeout(function () { block.style.visibility = 'visible'; }, 2000)\">"
		"<div id='block' style='visibility:hidden;height:100px;background:#336699'></div></body></html>");
	while (recorder.unpaintedFinishes == 0)
	{
		WebPage page(200, 100, recorder);
		recorder.page = &page;
		ASSERT_TRUE(WebPageFolder::load(page, recorder, late));
		pumpUntil([&] { return !page.settling(); });
		EXPECT_EQ(0xff336699u, pixel(page.frame(), 10, 10));
		recorder.page = nullptr;
	}

	WebPage page(200, 100, recorder);
	ASSERT_TRUE(WebPageFolder::load(page, recorder, write("nothing.html", "<html><body><div></div></body></html>")));
	pumpUntil([&] { return !page.settling(); });
}

// The engine's reports of a load and the page's pictures come by separate ways, and a program slow
// to pump (here: a few times a second, rarer than the engine needs to commit and paint a page)
// takes the new page's picture before the report of its commit. The page settles all the same, with
// nothing else to come, and so does the next one, whose predecessor had a picture.
TEST_F(WebPageTest, SettlesWhenItsPictureCameBeforeTheReportOfItsCommit)
{
	Recorder recorder;
	WebPage page(200, 100, recorder);
	for (const auto& [name, colour, argb] : {std::tuple{"blue.html", "#336699", 0xff336699u}, std::tuple{"brown.html", "#996633", 0xff996633u}})
	{
		page.loadUrl(write(name, std::string("<html><body style='margin:0;background:") + colour + "'></body></html>"));
		pumpUntil([&] { return !page.settling(); }, nullptr, std::chrono::milliseconds(300));
		EXPECT_EQ(argb, pixel(page.frame(), 10, 10)) << name;
	}
}

// The loads the owner asked for take steps towards settling, which a wait for settling pages waits
// for; a load the page began itself takes none, nor do the answers to scripts.
TEST_F(WebPageTest, OnlyTheLoadsTheOwnerAskedForTakeSteps)
{
	Recorder recorder;
	WebPage page(200, 100, recorder);
	const uint64_t before = WebPage::steps();
	ASSERT_TRUE(load(page, recorder, write("first.html", "<html><body style='background:#336699'></body></html>")));
	pumpUntil([&] { return !page.settling(); });
	const uint64_t asked = WebPage::steps();
	EXPECT_GT(asked, before);

	write("second.html", "<html><body style='background:#996633'></body></html>");
	const int finishes = recorder.finishes;
	EXPECT_EQ("", evaluate(page, "location.href = 'second.html'; undefined"));
	pumpUntil([&] { return recorder.finishes > finishes && !page.settling(); });
	EXPECT_EQ(0xff996633u, pixel(page.frame(), 10, 10));
	EXPECT_EQ(asked, WebPage::steps());
}

// The owner reads the title by script once the page has loaded, also when the page's own script
// set it; values other than text come as text, and no value as "".
TEST_F(WebPageTest, EvaluatesScriptsToText)
{
	Recorder recorder;
	WebPage page(200, 100, recorder);
	ASSERT_TRUE(load(page, recorder,
		write("titled.html", "<html><head><title>Written</title><script>document.title = 'Set by ' + 'script';</script>"
							"</head><body>Hello</body></html>")));
	struct Case
	{
		const char* script;
		const char* text;
	};
	for (const Case c : {Case{"document.title", "Set by script"}, Case{"6 * 7", "42"}, Case{"undefined", ""},
			 Case{"null", ""}, Case{"throw new Error('no')", ""}, Case{"(((", ""}, Case{"[1, 'a']", "1,a"}})
		EXPECT_EQ(c.text, evaluate(page, c.script)) << c.script;
}

// A load that cannot complete is reported once, with the engine's reason, and nothing follows it,
// not even the start of the error page the engine would show; the page loads again afterwards.
TEST_F(WebPageTest, AFailedLoadIsReportedOnceAndNeverFinishes)
{
	int closedPort = 0;
	close(listenOnLoopback(closedPort));
	Recorder recorder;
	WebPage page(200, 100, recorder);
	for (const std::string& url : {"http://127.0.0.1:" + std::to_string(closedPort) + "/", std::string("nosuchscheme://page"),
			 url("missing.html")})
	{
		recorder.failures.clear();
		EXPECT_FALSE(load(page, recorder, url));
		// A round trip through the engine, by whose answer an error page would have started.
		EXPECT_EQ("", evaluate(page, "undefined"));
		ASSERT_EQ(1u, recorder.failures.size()) << url;
		EXPECT_FALSE(recorder.failures[0].empty()) << url;
		EXPECT_EQ("failure", recorder.lastReport) << url;
		EXPECT_EQ(0, recorder.finishes) << url << ": " << recorder.failures[0];
		EXPECT_FALSE(page.loading()) << url;
	}
	EXPECT_TRUE(load(page, recorder, write("after.html", "<title>After</title>")));
	EXPECT_EQ("After", evaluate(page, "document.title"));
	// A page loaded from the failure's report finishes once, when it has loaded.
	recorder.afterFailure = [&] { page.loadUrl(url("after.html")); };
	EXPECT_FALSE(load(page, recorder, url("missing.html")));
	EXPECT_TRUE(page.loading());
	pumpUntil([&] { return recorder.finishes == 2; });
	EXPECT_EQ("After", evaluate(page, "document.title"));
	EXPECT_EQ(2, recorder.finishes);
}

// A tap on a link, also one meant for another window, asks the owner as a clicked link, and a
// refusal leaves the page where it was, as does refusing a load the owner asked for; a finger that
// leaves the page clicks nothing; a navigation that the page's script makes asks as "other" and
// loads.
TEST_F(WebPageTest, ALinkTapAsksTheOwnerAndScriptNavigationLoads)
{
	Recorder recorder;
	WebPage page(300, 200, recorder);
	write("second.html", "<title>Second</title>");
	ASSERT_TRUE(load(page, recorder,
		write("first.html", "<html><head><title>First</title></head><body style='margin:0'>"
						   "<a href='second.html' style='display:block;width:300px;height:100px'>Next</a>"
						   "<a href='third.html' target='_blank' style='display:block;width:300px;height:100px'>Away</a></body></html>")));
	pumpUntil([&] { return !page.settling(); });
	ASSERT_EQ(1u, recorder.navigations.size());
	EXPECT_EQ(url("first.html"), recorder.navigations[0].url);
	EXPECT_EQ(WebNavigationType::Other, recorder.navigations[0].type);

	recorder.allow = false;
	const int starts = recorder.starts;
	const auto tap = [&](float x, float y) {
		page.pointer(TouchPhase::Began, x, y);
		page.pointer(TouchPhase::Ended, x, y);
	};
	tap(50, 50);
	pumpUntil([&] { return recorder.navigations.size() == 2; });
	EXPECT_EQ(url("second.html"), recorder.navigations[1].url);
	EXPECT_EQ(WebNavigationType::LinkClicked, recorder.navigations[1].type);
	EXPECT_EQ("First", evaluate(page, "document.title"));
	EXPECT_EQ(starts, recorder.starts);
	// The page takes the fingers in order: what the finger that left clicked would ask before the
	// link tapped next, one meant for another window, which asks the same way.
	page.pointer(TouchPhase::Began, 50, 50);
	page.pointer(TouchPhase::Moved, 60, 60);
	page.pointer(TouchPhase::Cancelled, 60, 60);
	tap(50, 150);
	pumpUntil([&] { return recorder.navigations.size() >= 3; });
	EXPECT_EQ(url("third.html"), recorder.navigations[2].url);
	EXPECT_EQ(WebNavigationType::LinkClicked, recorder.navigations[2].type);
	recorder.navigations.resize(2);
	// The owner may refuse a load it asked for itself.
	page.loadUrl(url("second.html"));
	pumpUntil([&] { return !page.loading(); });
	EXPECT_EQ(3u, recorder.navigations.size());
	recorder.navigations.pop_back();
	EXPECT_EQ("First", evaluate(page, "document.title"));
	EXPECT_EQ(starts, recorder.starts);

	recorder.allow = true;
	const int finishes = recorder.finishes;
	page.evaluateScript("location.href = 'second.html'", [](const std::string&) {});
	pumpUntil([&] { return recorder.finishes > finishes; });
	ASSERT_EQ(3u, recorder.navigations.size());
	EXPECT_EQ(url("second.html"), recorder.navigations[2].url);
	EXPECT_EQ(WebNavigationType::Other, recorder.navigations[2].type);
	EXPECT_EQ("Second", evaluate(page, "document.title"));
	EXPECT_TRUE(recorder.failures.empty());
}

// The page's web process killed while the page shows: one failure, and a reload shows the page
// again in a new one; the reload's finish comes after anything the ended process still brought.
TEST_F(WebPageTest, AKilledWebProcessFailsOnceAndReloadRecovers)
{
	const std::vector<std::string> before = engineProcesses();
	Recorder recorder;
	WebPage page(200, 100, recorder);
	ASSERT_TRUE(load(page, recorder, write("shown.html", "<title>Shown</title>")));
	// The page's own: the one its load started.
	std::vector<pid_t> killed;
	for (const std::string& process : engineProcesses())
		if (process.find("WPEWebProcess") != std::string::npos && std::find(before.begin(), before.end(), process) == before.end())
			killed.push_back(std::stoi(process));
	ASSERT_EQ(1u, killed.size());
	kill(killed[0], SIGKILL);
	pumpUntil([&] { return !recorder.failures.empty(); });
	EXPECT_EQ(1, recorder.finishes);
	EXPECT_FALSE(page.loading());

	page.reload();
	EXPECT_TRUE(page.loading());
	pumpUntil([&] { return recorder.finishes == 2 || recorder.failures.size() > 1; });
	EXPECT_EQ(1u, recorder.failures.size());
	EXPECT_EQ(2, recorder.finishes);
	EXPECT_EQ("Shown", evaluate(page, "document.title"));
}

// A page destroyed while it loads and while a script's answer is outstanding calls nothing after,
// also by the time a later page has loaded from the same server, which answers the destroyed page's
// request first.
TEST_F(WebPageTest, APageDestroyedWhileLoadingCallsNothing)
{
	std::promise<void> destroyed;
	std::shared_future<void> answered = destroyed.get_future().share();
	LoopbackHttpServer server([&](const LoopbackHttpServer::Request&) {
		answered.wait();
		LoopbackHttpServer::Answer answer;
		answer.body = "<title>Late</title>";
		answer.headers = "Content-Type: text/html\r\n";
		return answer;
	});
	Recorder recorder;
	bool answer = false;
	{
		WebPage page(200, 100, recorder);
		ASSERT_TRUE(load(page, recorder, write("shown.html", "<title>Shown</title>")));
		page.loadUrl(server.url("/slow"));
		pumpUntil([&] { return !server.requests().empty(); });
		page.evaluateScript("document.title", [&](const std::string&) { answer = true; });
	}
	destroyed.set_value();
	const int finishes = recorder.finishes;
	const int frames = recorder.frames;
	Recorder laterRecorder;
	WebPage later(200, 100, laterRecorder);
	ASSERT_TRUE(load(later, laterRecorder, server.url("/later")));
	EXPECT_EQ("Late", evaluate(later, "document.title"));
	EXPECT_EQ(finishes, recorder.finishes);
	EXPECT_EQ(frames, recorder.frames);
	EXPECT_TRUE(recorder.failures.empty());
	EXPECT_FALSE(answer);
}

// The engine's processes live while a page does, also one whose script never ends and a script's
// answer from it is outstanding, and end with the last page, also when nothing pumps after it; the
// engine starts again for the next.
TEST_F(WebEngineTest, TheLastPageTakesTheEngineProcessesAlong)
{
	Recorder recorder;
	{
		WebPage page(200, 100, recorder);
		WebPage hung(200, 100, recorder);
		ASSERT_TRUE(load(page, recorder, write("shown.html", "<title>Shown</title>")));
		ASSERT_TRUE(load(hung, recorder, write("hung.html", "<title>Hung</title>")));
		// The script itself never ends, so no answer can come whatever the machine's load.
		hung.evaluateScript("for (;;) {}", [](const std::string&) { ADD_FAILURE() << "an answer from a hung page"; });
		// Another page goes on meanwhile.
		EXPECT_TRUE(load(page, recorder, write("next.html", "<title>Next</title>")));
		EXPECT_EQ("Next", evaluate(page, "document.title"));
		EXPECT_LE(3u, engineProcesses().size());
	}
	waitForEngineProcessesToEnd();

	WebPage again(200, 100, recorder);
	EXPECT_TRUE(load(again, recorder, url("shown.html")));
	EXPECT_EQ("Shown", evaluate(again, "document.title"));
}

// However and whenever a page goes, no process of the engine is left once the last page has gone,
// also when nothing pumps after it: a page's web process starts with its first load, and one that
// goes while its process is still starting must not leave it waiting for the program's end. A page
// that goes while another lives takes its own web process along.
TEST_F(WebEngineTest, NoEngineProcessOutlivesThePagesHoweverTheyGo)
{
	std::promise<void> over;
	std::shared_future<void> answered = over.get_future().share();
	LoopbackHttpServer server([&](const LoopbackHttpServer::Request&) {
		answered.wait();
		return LoopbackHttpServer::Answer();
	});
	// The server answers once the test is over, however it ends.
	struct Over
	{
		std::promise<void>& over;
		~Over() { over.set_value(); }
	} const ending{over};
	const std::string shown = write("shown.html", "<title>Shown</title>");
	struct Case
	{
		const char* how;
		std::function<void(std::unique_ptr<WebPage>&, Recorder&)> release;
	};
	const Case cases[] = {
		{"given a page and released in the frame it was made", [&](std::unique_ptr<WebPage>& page, Recorder&) {
			 page->loadUrl(shown);
			 page.reset();
		 }},
		{"given a page and reloaded in the same frame", [&](std::unique_ptr<WebPage>& page, Recorder&) {
			 page->loadUrl(shown);
			 page->reload();
			 page.reset();
		 }},
		{"made without a load", [](std::unique_ptr<WebPage>& page, Recorder&) { page.reset(); }},
		{"released a pump after its load was asked", [&](std::unique_ptr<WebPage>& page, Recorder&) {
			 page->loadUrl(shown);
			 WebPage::pump();
			 page.reset();
		 }},
		{"released by its own report that its load started", [&](std::unique_ptr<WebPage>& page, Recorder& recorder) {
			 recorder.afterStart = [&] { page.reset(); };
			 page->loadUrl(shown);
			 pumpUntil([&] { return !page; });
		 }},
		{"released while its load waits for the server", [&](std::unique_ptr<WebPage>& page, Recorder&) {
			 const size_t asked = server.requests().size();
			 page->loadUrl(server.url("/slow"));
			 pumpUntil([&] { return server.requests().size() > asked; });
			 page.reset();
		 }},
	};
	for (const Case& c : cases)
	{
		Recorder recorder;
		SCOPED_TRACE(c.how);
		auto page = std::make_unique<WebPage>(200, 100, recorder);
		c.release(page, recorder);
		waitForEngineProcessesToEnd();
	}

	Recorder recorder;
	WebPage live(200, 100, recorder);
	ASSERT_TRUE(load(live, recorder, shown));
	const std::vector<std::string> before = engineProcesses();
	std::string started;
	{
		WebPage gone(200, 100, recorder);
		gone.loadUrl(shown);
		for (const std::string& process : engineProcesses())
			if (std::find(before.begin(), before.end(), process) == before.end())
				started = process;
	}
	ASSERT_NE("", started);
	pumpUntil([&] {
		const std::vector<std::string> now = engineProcesses();
		return std::find(now.begin(), now.end(), started) == now.end();
	});
	EXPECT_EQ("Shown", evaluate(live, "document.title"));
}

// A web process that the engine gave up on of its own while it started never hears from it again;
// it ends with the engine all the same. A program of that name that this process started stands
// in for it.
TEST_F(WebEngineTest, AWebProcessTheEngineGaveUpOnEndsWithIt)
{
	const std::string standIn = m_folder.file("WPEWebProcess");
	std::filesystem::copy_file("/bin/sleep", standIn);
	std::string program = standIn;
	std::string seconds = "600";
	char* const arguments[] = {program.data(), seconds.data(), nullptr};
	pid_t waiting = 0;
	ASSERT_EQ(0, posix_spawn(&waiting, standIn.c_str(), nullptr, nullptr, arguments, environ));
	{
		Recorder recorder;
		WebPage page(200, 100, recorder);
		EXPECT_TRUE(load(page, recorder, write("shown.html", "<title>Shown</title>")));
	}
	int status = 0;
	EXPECT_EQ(waiting, waitpid(waiting, &status, 0));
	EXPECT_TRUE(WIFSIGNALED(status));
	waitForEngineProcessesToEnd();
}

// With a shared application, its display refreshes pump the engine: the owner only makes the page;
// the application may go before the page.
TEST_F(WebPageTest, TheApplicationsDisplayRefreshesPump)
{
	platform::LaunchOptions options;
	options.headless = true;
	auto application = platform::Application::create(options);
	struct Shell : platform::ApplicationDelegate, Recorder
	{
		void didFinishLaunching() override
		{
			page = std::make_unique<WebPage>(200, 100, *this);
			page->loadUrl(url);
			// Paces the loop, which the finish ends.
			link = application->createDisplayLink([] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); });
		}
		void didBecomeActive() override {}
		void willResignActive() override {}
		void willTerminate() override {}
		void didFinishLoad() override
		{
			Recorder::didFinishLoad();
			application->terminate(0);
		}

		platform::Application* application;
		std::string url;
		std::unique_ptr<WebPage> page;
		std::unique_ptr<platform::DisplayLink> link;
	} shell;
	shell.application = application.get();
	// A page that shows something, which the application's run waits to see drawn.
	shell.url = write("shown.html", "<title>Shown</title><p>Shown</p>");
	EXPECT_EQ(0, application->run(shell));
	EXPECT_EQ(1, shell.finishes);
	shell.link.reset();
	application.reset();
	EXPECT_EQ("Shown", evaluate(*shell.page, "document.title"));
}

// The folder of a test whose case runs in a process of its own: that process runs the test's body
// again up to the case, and takes the folder the test made instead of making one that it could not
// remove, since it ends with exit. Removed by the test.
class FolderForChild
{
public:
	FolderForChild()
	{
		if (const char* given = std::getenv(VARIABLE))
			m_path = given;
		else
		{
			m_own = std::make_unique<testsupport::TemporaryDirectory>();
			m_path = m_own->path();
			setenv(VARIABLE, m_path.c_str(), 1);
		}
	}
	~FolderForChild()
	{
		if (m_own)
			unsetenv(VARIABLE);
	}

	std::string file(const std::string& name) const { return m_path + "/" + name; }
	const std::string& path() const { return m_path; }

private:
	static constexpr const char* VARIABLE = "WEB_PAGE_TEST_FOLDER";
	std::unique_ptr<testsupport::TemporaryDirectory> m_own;
	std::string m_path;
};

// The engine's processes write nothing into the home folder or the temporary folder, with the
// folders of the freedesktop variables unset, as on a machine where the program runs for the first
// time. In a process of its own, so that the engine and the libraries under it start there.
TEST(WebPageDeathTest, LeavesTheHomeAndTemporaryFoldersAlone)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	const FolderForChild folder;
	const std::string home = folder.file("home");
	const std::string temporary = folder.file("tmp");
	std::filesystem::create_directories(home);
	std::filesystem::create_directories(temporary);
	const std::string page = folder.file("fonts.html");
	std::ofstream(page) << "<html><head><title>Fonts</title></head><body>"
		"<p style='font-family:serif'>Serif</p><p style='font-family:sans-serif'>Sans</p>"
		"<p style='font-family:monospace'>Mono</p><script>localStorage.setItem('kept', 'yes')</script></body></html>";
	EXPECT_EXIT(
		{
			setenv("HOME", home.c_str(), 1);
			setenv("TMPDIR", temporary.c_str(), 1);
			for (const char* variable : {"XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME",
					 "XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS"})
				unsetenv(variable);
			// A page from a file and one from the network, which asks the system for its proxy.
			LoopbackHttpServer server([](const LoopbackHttpServer::Request&) {
				LoopbackHttpServer::Answer answer;
				answer.body = "<title>Served</title>";
				answer.headers = "Content-Type: text/html\r\nSet-Cookie: kept=yes\r\nCache-Control: max-age=3600\r\n";
				return answer;
			});
			{
				Recorder recorder;
				WebPage shown(300, 200, recorder);
				shown.loadUrl("file://" + page);
				// Drawn, and so with its fonts.
				pumpUntil([&] { return recorder.finishes > 0 && !shown.settling(); });
				if (evaluate(shown, "document.title") != "Fonts")
					std::exit(1);
				shown.loadUrl(server.url("/served"));
				pumpUntil([&] { return recorder.finishes > 1; });
				if (evaluate(shown, "document.title") != "Served")
					std::exit(2);
			}
			waitForEngineProcessesToEnd();
			std::exit(0);
		},
		::testing::ExitedWithCode(0), "");
	const auto written = [](const std::string& path) {
		std::string names;
		for (const auto& entry : std::filesystem::recursive_directory_iterator(path))
			names += entry.path().string() + " ";
		return names;
	};
	EXPECT_EQ("", written(home));
	EXPECT_EQ("", written(temporary));
}

// A web engine that cannot be loaded fails every load, from the next pump, with the reason; the
// page goes on answering. In a process of its own, whose library path finds a damaged engine first.
TEST(WebPageDeathTest, AnEngineThatCannotLoadFailsEveryLoad)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	const FolderForChild folder;
	std::ofstream(folder.file("libWPEWebKit-1.1.so.0")) << "not a library";
	std::ofstream(folder.file("shown.html")) << "<title>Shown</title>";
	const char* previous = std::getenv("LD_LIBRARY_PATH");
	const std::string kept = previous ? previous : "";
	setenv("LD_LIBRARY_PATH", folder.path().c_str(), 1);
	EXPECT_EXIT(
		{
			Recorder recorder;
			WebPage page(200, 100, recorder);
			page.loadUrl("file://" + folder.file("shown.html"));
			Answer answer;
			page.evaluateScript("document.title", answer.take());
			const bool waited = recorder.failures.empty() && !answer.came() && page.loading();
			WebPage::pump();
			page.reload();
			WebPage::pump();
			for (const std::string& failure : recorder.failures)
				std::fprintf(stderr, "%s\n", failure.c_str());
			std::exit(waited && answer.text.empty() && recorder.failures.size() == 2 && recorder.finishes == 0 &&
				!page.loading() && page.frame().serial == 0 ? 0 : 1);
		},
		::testing::ExitedWithCode(0), "^Can't load libWPEWebKit-1\\.1\\.so\\.0: .*\nCan't load libWPEWebKit");
	if (previous)
		setenv("LD_LIBRARY_PATH", kept.c_str(), 1);
	else
		unsetenv("LD_LIBRARY_PATH");
}
