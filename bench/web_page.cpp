// The web page's time from loadUrl of a local page to the first frame that shows it, and how long
// one pump of the engine takes while a 50 MB page loads.
// BM_WebPageFirstFrame/0 (cold): a page made while none lives, so the engine and its web and
// network processes start with it, and destroyed after, so they end; first_ms is the process's
// first page, which also loads the engine's libraries. /1 (warm): a page made while another lives
// and keeps the engine running, so only its own web process starts. /2 (same page): another local
// page loaded into a page that shows one. Counters: median_ms over the iterations and first_ms.
// BM_WebPagePumpWhileAHugePageLoads: a 50 MB page (most of it one comment) from a loopback server
// into a page; every pump until it finished is timed (pump_max_ms, pump_median_us, pumps, over_4ms:
// the pumps longer than the pump's budget, load_s).
#include "Median.h"
#include "support/LoopbackHttpServer.h"
#include <game/GameTestFiles.h>
#include <platform/WebPage.h>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

namespace
{

constexpr int WIDTH = 600;
constexpr int HEIGHT = 400;
constexpr size_t HUGE_PAGE_BYTES = 50 * 1000 * 1000;
// A page that never comes ends the benchmark rather than hanging it.
constexpr double PATIENCE_SECONDS = 120;

struct Quiet : platform::WebPageDelegate
{
	bool shouldStartLoad(const std::string&, platform::WebNavigationType) override { return true; }
	void didFinishLoad() override { ++finishes; }
	void didFailLoad(const std::string& reason) override { failure = reason; }

	int finishes = 0;
	std::string failure;
};

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
	return std::chrono::duration<double>(Clock::now() - start).count();
}

// Pumps, sleeping a millisecond between pumps as a frame loop would at a high rate, until done()
// or the patience ran out (false).
template <class Done>
bool pumpUntil(Done done)
{
	const auto start = Clock::now();
	while (!done())
	{
		if (secondsSince(start) > PATIENCE_SECONDS)
			return false;
		platform::WebPage::pump();
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
	return true;
}

// The page shows its colour at its centre (B, G, R, A bytes).
bool shows(const platform::WebPage& page, uint8_t red, uint8_t blue)
{
	const platform::WebPage::Frame& frame = page.frame();
	if (frame.serial == 0)
		return false;
	const uint8_t* p = &frame.pixels[static_cast<size_t>(frame.height / 2 * frame.stride + frame.width / 2 * 4)];
	return p[0] == blue && p[1] == 0 && p[2] == red && p[3] == 0xff;
}

void BM_WebPageFirstFrame(benchmark::State& state)
{
	static const TempDir folder;
	const std::string red = folder.file("red.html");
	const std::string blue = folder.file("blue.html");
	std::ofstream(red) << "<html><body style='background:#ff0000'>Red</body></html>";
	std::ofstream(blue) << "<html><body style='background:#0000ff'>Blue</body></html>";
	Quiet delegate;
	std::unique_ptr<platform::WebPage> other;
	if (state.range(0) > 0)
	{
		other = std::make_unique<platform::WebPage>(WIDTH, HEIGHT, delegate);
		other->loadUrl("file://" + red);
		pumpUntil([&] { return shows(*other, 0xff, 0); });
	}
	std::vector<double> samples;
	bool redNext = false;
	for (auto _ : state)
	{
		const bool sameOne = state.range(0) == 2;
		const auto start = Clock::now();
		std::unique_ptr<platform::WebPage> made;
		platform::WebPage* page = other.get();
		if (!sameOne)
			page = (made = std::make_unique<platform::WebPage>(WIDTH, HEIGHT, delegate)).get();
		page->loadUrl("file://" + (redNext ? red : blue));
		if (!pumpUntil([&] { return shows(*page, redNext ? 0xff : 0, redNext ? 0 : 0xff); }))
		{
			state.SkipWithError(("no frame: " + delegate.failure).c_str());
			break;
		}
		samples.push_back(secondsSince(start) * 1e3);
		state.SetIterationTime(samples.back() / 1e3);
		if (sameOne)
			redNext = !redNext;
	}
	if (samples.empty())
		return;
	state.counters["first_ms"] = samples.front();
	state.counters["median_ms"] = median(samples);
}
BENCHMARK(BM_WebPageFirstFrame)->Arg(0)->Arg(1)->Arg(2)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_WebPagePumpWhileAHugePageLoads(benchmark::State& state)
{
	std::string body = "<html><head><title>Huge</title></head><body style='background:#00ff00'>Huge<!--";
	body.resize(HUGE_PAGE_BYTES - 20, 'x');
	body += "--></body></html>";
	LoopbackHttpServer server([&](const LoopbackHttpServer::Request&) {
		LoopbackHttpServer::Answer answer;
		answer.body = body;
		answer.headers = "Content-Type: text/html\r\n";
		return answer;
	});
	std::vector<double> pumps;
	double loadSeconds = 0;
	for (auto _ : state)
	{
		Quiet delegate;
		platform::WebPage page(WIDTH, HEIGHT, delegate);
		const auto start = Clock::now();
		page.loadUrl(server.url("/huge"));
		const bool done = pumpUntil([&] {
			if (delegate.finishes > 0 || !delegate.failure.empty())
				return true;
			const auto before = Clock::now();
			platform::WebPage::pump();
			pumps.push_back(secondsSince(before) * 1e6);
			return false;
		});
		loadSeconds = secondsSince(start);
		state.SetIterationTime(loadSeconds);
		if (!done || delegate.finishes == 0)
		{
			state.SkipWithError(("not loaded: " + delegate.failure).c_str());
			break;
		}
	}
	if (pumps.empty())
		return;
	state.counters["pump_max_ms"] = *std::max_element(pumps.begin(), pumps.end()) / 1e3;
	state.counters["pump_median_us"] = median(pumps);
	state.counters["pumps"] = static_cast<double>(pumps.size());
	state.counters["over_4ms"] = static_cast<double>(std::count_if(pumps.begin(), pumps.end(), [](double us) { return us > 4000; }));
	state.counters["load_s"] = loadSeconds;
}
BENCHMARK(BM_WebPagePumpWhileAHugePageLoads)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
