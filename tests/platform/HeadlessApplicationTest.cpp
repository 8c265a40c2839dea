/*
 * Tests the headless application, which runs a set number of frames on its own clock and replays a
 * script file whose lines name a frame and an event: touches, keys, wheel, tilt, lifecycle
 * changes, alert answers and captures. Recorder logs each delegate, responder and accelerometer
 * call into one stream, so a whole run is compared as a single string. Other tests cover terminate
 * and its exit code, the refusal of a second live application, and alerts that stay up until the
 * script answers them.
 */
#include <platform/AccelerometerDelegate.h>
#include <platform/Application.h>
#include <platform/ApplicationDelegate.h>
#include <platform/DisplayLink.h>
#include <platform/HeadlessApplication.h>
#include <platform/Responder.h>
#include <support/TemporaryDirectory.h>
#include <gtest/gtest.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace platform;

namespace
{

// Records everything the application tells it, one line per call.
class Recorder : public ApplicationDelegate, public Responder, public AccelerometerDelegate
{
public:
	explicit Recorder(Application& application) : m_application(application) {}

	void didFinishLaunching() override
	{
		log << "launch\n";
		// Installed during launch, before the first frame, so frame 0's events already reach it.
		m_application.setResponder(this);
		m_application.setAccelerometerDelegate(this, 1.0 / 30);
		// Logs the application's clock at each frame, which shows how the frames are spaced.
		m_link = m_application.createDisplayLink([this] {
			log << "frame " << m_application.currentTimeMicros() << "\n";
		});
	}
	void didBecomeActive() override { log << "active\n"; }
	void willResignActive() override { log << "resign\n"; }
	void willTerminate() override { log << "terminate\n"; }
	void touches(TouchPhase phase, const std::vector<Touch>& t) override
	{
		// Only the first touch of each call is logged.
		log << "touch " << static_cast<int>(phase) << " " << t[0].id << " " << t[0].x << " " << t[0].y << "\n";
	}
	void key(const std::string& name, bool down) override { log << "key " << name << " " << down << "\n"; }
	void wheel(int delta) override { log << "wheel " << delta << "\n"; }
	void didAccelerate(double x, double, double) override { log << "tilt " << x << "\n"; }

	std::ostringstream log;

private:
	Application& m_application;
	std::unique_ptr<DisplayLink> m_link;
};

// A headless run of three frames with the script's events.
LaunchOptions scriptedRun(const char* script)
{
	LaunchOptions options;
	options.headless = true;
	options.frames = 3;
	// Static, so the folder outlives every application that reads from it. Each call rewrites the
	// same script file.
	static const testsupport::TemporaryDirectory directory;
	options.script = directory.file("script.txt");
	// The temporary stream is flushed and closed at the end of this statement, before the
	// application reads the file.
	std::ofstream(options.script) << script;
	return options;
}

} // namespace

TEST(HeadlessApplication, RunsScriptedFramesOnItsOwnClock)
{
	auto application = Application::create(
		scriptedRun("0 touch began 0 100 50\n1 key down A\n1 wheel -1\n1 tilt 1 0 0\n2 resign\n2 become\n"));
	// In landscape right, the script's touch at (100, 50) reaches the view at (768 - 50, 100) =
	// (718, 100).
	application->setStatusBarOrientation(Application::LANDSCAPE_RIGHT);
	Recorder recorder(*application);
	// Frames come 1/60 s apart from 1 s: 1000000, then 1000000 + 16666, then 1033333 microseconds.
	// Readings come at 30 a second, so only frames 0 and 2 log a tilt, and the tilt scripted for
	// frame 1 shows up at frame 2.
	EXPECT_EQ(0, application->run(recorder));
	// Frames come 1/60 s apart; the landscape touch lands at view (768 - 50, 100); readings come 30 times a second.
	EXPECT_EQ("launch\nactive\n"
		"touch 0 1 718 100\ntilt -1\nframe 1000000\n"
		"key A 1\nwheel -1\nframe 1016666\n"
		"resign\nactive\ntilt 1\nframe 1033333\n"
		"terminate\n", recorder.log.str());
}

// The run ends after three frames (0 to 2); what the script holds for later never runs.
TEST(HeadlessApplication, EventsAfterTheLastFrameAreNamedAndAMissedCaptureFailsTheRun)
{
	// A missed key line is only reported, but a missed capture also makes the run exit with 1. The
	// message names the line without its trailing "#" remark.
	const struct
	{
		const char* script;
		int exitCode;
		const char* named;
	} cases[] = {
		{"1 key down A\n2 key up A\n", 0, nullptr},
		{"1 key down A\n3 key up A  # too late\n", 0, "Input script line 2 (3 key up A) never ran: the run ended after 3 frames\n"},
		{"2 wheel 1\n3 capture late.png\n", 1, "Input script line 2 (3 capture late.png) never ran: the run ended after 3 frames\n"},
	};
	for (const auto& c : cases)
	{
		auto application = Application::create(scriptedRun(c.script));
		Recorder recorder(*application);
		// Captures stderr, where the run names each line that never ran.
		testing::internal::CaptureStderr();
		const int exitCode = application->run(recorder);
		const std::string log = testing::internal::GetCapturedStderr();
		EXPECT_EQ(c.exitCode, exitCode) << c.script;
		EXPECT_EQ(c.named ? c.named : "", log) << c.script;
	}
}

TEST(HeadlessApplication, TerminateEndsTheLoopWithItsCode)
{
	LaunchOptions options;
	options.headless = true;
	auto application = Application::create(options);
	struct Quitter : ApplicationDelegate
	{
		Application* application;
		std::unique_ptr<DisplayLink> link;
		int frames = 0;
		bool terminated = false;
		// terminate(7) on the fifth frame ends the run before any further frame, and willTerminate
		// is still called.
		void didFinishLaunching() override { link = application->createDisplayLink([this] { if (++frames == 5) application->terminate(7); }); }
		void didBecomeActive() override {}
		void willResignActive() override {}
		void willTerminate() override { terminated = true; }
	} quitter;
	quitter.application = application.get();
	EXPECT_EQ(7, application->run(quitter));
	EXPECT_EQ(5, quitter.frames);
	EXPECT_TRUE(quitter.terminated);
	// A second application cannot be created while the first one lives.
	EXPECT_THROW(Application::create(options), std::runtime_error);
}

TEST(HeadlessApplication, AlertsStayUpUntilTheScriptAnswersThem)
{
	auto application = Application::create(scriptedRun("0 answer 0\n1 answer 2\n"));
	struct Asker : ApplicationDelegate
	{
		Application* application;
		std::unique_ptr<DisplayLink> link;
		std::vector<std::string> answers;
		int frame = 0;
		void ask(const std::string& title)
		{
			application->showAlert(Alert{title, "Like it?", {"No", "Later", "Yes"}, 1},
				[this, title](int b) { answers.push_back(title + " " + std::to_string(b)); });
		}
		void didFinishLaunching() override
		{
			link = application->createDisplayLink([this] {
				if (frame == 0)
				{
					ask("first");
					ask("second");
				}
				else if (frame == 2)
					ask("third");
				++frame;
			});
		}
		void didBecomeActive() override {}
		void willResignActive() override {}
		void willTerminate() override {}
	} asker;
	asker.application = application.get();
	// The answer of frame 0 came before any alert: the first is answered with it unshown. The
	// second shows until frame 1's answer; the third is still up when the run ends, which ends it.
	EXPECT_EQ(0, application->run(asker));
	// The third alert is never answered, so its callback never runs.
	EXPECT_EQ((std::vector<std::string>{"first 0", "second 2"}), asker.answers);
	auto& headless = static_cast<HeadlessApplication&>(*application);
	// Only alerts that were actually displayed are listed: the first was answered before it could
	// show.
	ASSERT_EQ(2u, headless.shownAlerts().size());
	EXPECT_EQ("second", headless.shownAlerts()[0].title);
	EXPECT_EQ("third", headless.shownAlerts()[1].title);
}
