#include "ViewPixels.h"
#include "PresentedPicture.h"
#include <platform/Application.h>
#include <platform/ApplicationDelegate.h>
#include <platform/DisplayLink.h>
#include <platform/HeadlessApplication.h>
#include <platform/Responder.h>
#include <platform/views/AlertView.h>
#include <platform/views/Button.h>
#include <platform/views/Label.h>
#include <support/TemporaryDirectory.h>
#include <GLES/gl.h>
#include <GLES/glext.h>
#include <EGL/egl.h>
#include <gtest/gtest.h>
#include <fstream>
#include <sstream>

using namespace platform;

namespace
{

bool inside(const Rect& inner, const Rect& outer)
{
	return inner.x >= outer.x && inner.y >= outer.y && inner.maxX() <= outer.maxX() && inner.maxY() <= outer.maxY();
}

Rect offset(const Rect& r, const Rect& by)
{
	return {r.x + by.x, r.y + by.y, r.width, r.height};
}

// Shows one alert at the first refresh and records the answers and the touches the game gets.
class AlertAsker : public ApplicationDelegate, public Responder
{
public:
	AlertAsker(Application& application, Alert alert) : m_application(application), m_alert(std::move(alert)) {}

	void didFinishLaunching() override
	{
		m_application.setResponder(this);
		m_link = m_application.createDisplayLink([this] {
			if (m_frame++ == 0)
				m_application.showAlert(m_alert, [this](int button) { log << "answer " << button << "\n"; });
		});
	}
	void didBecomeActive() override {}
	void willResignActive() override {}
	void willTerminate() override {}
	void touches(TouchPhase phase, const std::vector<Touch>&) override { log << "game touch " << static_cast<int>(phase) << "\n"; }
	void key(const std::string& name, bool down) override { log << "game key " << name << " " << down << "\n"; }
	void wheel(int) override {}

	std::ostringstream log;

private:
	Application& m_application;
	Alert m_alert;
	std::unique_ptr<DisplayLink> m_link;
	int m_frame = 0;
};

std::string run(const Alert& alert, const std::string& script)
{
	static const testsupport::TemporaryDirectory directory;
	LaunchOptions options;
	options.headless = true;
	options.frames = 6;
	options.script = directory.file("alert.script");
	std::ofstream(options.script) << script;
	HeadlessApplication application(options);
	AlertAsker asker(application, alert);
	application.run(asker);
	return asker.log.str();
}

} // namespace

TEST(Alerts, EveryAlertFitsItsScreenAndKeepsItsButtons)
{
	const std::string longText(10000, 'M');
	struct Case
	{
		Rect screen;
		std::string title;
		std::string message;
		size_t buttons;
	} cases[] = {
		{{0, 0, 1024, 768}, "Leaderboards", "Level 1\n  Player 20530", 1},
		{{0, 0, 1024, 768}, "", "You will now be taken to the store.", 2},
		{{0, 0, 1024, 768}, "No buttons", "", 0},
		{{0, 0, 1024, 768}, "Ten", "Choose", 10},
		{{0, 0, 768, 1024}, "Long", longText, 3},
		{{0, 0, 1024, 768}, longText, longText, 10},
		{{0, 0, 400, 300}, "Small screen", longText, 10},
	};
	for (const Case& c : cases)
	{
		Alert alert{c.title, c.message, {}, 0};
		for (size_t i = 0; i < c.buttons; ++i)
			alert.buttons.push_back("Button " + std::to_string(i));
		const AlertView view(alert, c.screen, [](int) {});
		const Rect screen{0, 0, c.screen.width, c.screen.height};
		const Rect panel = view.panelFrame();
		SCOPED_TRACE(c.title.substr(0, 20) + " / " + std::to_string(c.buttons));
		EXPECT_TRUE(inside(panel, {AlertView::SCREEN_MARGIN, AlertView::SCREEN_MARGIN, screen.width - 2 * AlertView::SCREEN_MARGIN,
			screen.height - 2 * AlertView::SCREEN_MARGIN}));
		EXPECT_TRUE(inside(offset(view.titleLabel()->frame(), panel), panel));
		EXPECT_TRUE(inside(offset(view.messageLabel()->frame(), panel), panel));
		ASSERT_EQ(c.buttons, view.buttons().size());
		for (size_t i = 0; i < c.buttons; ++i)
		{
			const Rect button = offset(view.buttons()[i]->frame(), panel);
			EXPECT_TRUE(inside(button, panel)) << i;
			EXPECT_GT(button.height, 0) << i;
			if (i > 0)
			{
				EXPECT_TRUE(button.intersected(offset(view.buttons()[i - 1]->frame(), panel)).isEmpty()) << i;
			}
		}
	}
}

TEST(Alerts, AnAlertTakesEveryTouchUntilOneOfItsButtonsAnswersIt)
{
	const Alert alert{"Leaderboards", "Level 1", {"Done", "More"}, 0};
	const AlertView layout(alert, Rect{0, 0, 768, 1024}, [](int) {});
	const Rect more = offset(layout.buttons()[1]->frame(), layout.panelFrame());
	std::ostringstream script;
	// A finger beside the panel, then a tap on More, then a finger beside the panel again.
	script << "1 touch began 0 20 20\n1 touch ended 0 20 20\n"
		   << "2 key down A\n"
		   << "3 touch began 1 " << more.centre().x << " " << more.centre().y << "\n"
		   << "3 touch ended 1 " << more.centre().x << " " << more.centre().y << "\n"
		   << "5 touch began 2 20 20\n";
	EXPECT_EQ("answer 1\ngame touch 0\n", run(alert, script.str()));
}

TEST(Alerts, TheScriptsAnswerOrEscapeAnswersTheAlertUp)
{
	const Alert alert{"Rate", "Like it?", {"No", "Later", "Yes"}, 1};
	EXPECT_EQ("answer 2\n", run(alert, "2 answer 2\n3 answer 0\n"));
	EXPECT_EQ("answer 1\n", run(alert, "2 key down ESCAPE\n"));
	EXPECT_EQ("answer 2\n", run(alert, "2 key down RETURN\n"));
	EXPECT_EQ("answer 0\n", run(Alert{"Nothing to press", "", {}, 0}, "1 answer 0\n"));
	EXPECT_EQ("", run(alert, ""));
}

TEST(Alerts, AnAlertIsLaidOverThePresentedPicture)
{
	LaunchOptions options;
	options.headless = true;
	HeadlessApplication application(options);
	PresentedPicture picture(application, true);
	// No view shows: the picture is presented as drawn.
	picture.present(1, 0, 0);
	EXPECT_EQ((Pixel{255, 0, 0, 255}), picture.at(10, 10));

	application.showAlert(Alert{"Leaderboards", "Level 1", {"Done"}, 0}, [](int) {});
	ASSERT_TRUE(application.shownAlert());
	const Rect panel = application.shownAlert()->panelFrame();
	// The screen is dimmed to 60 %; the panel is opaque dark blue, whatever the picture under it,
	// all the way from its rim to beside its button.
	const Pixel panelBlue{21, 39, 82, 255};
	const int y = static_cast<int>(panel.centre().y);
	for (const Pixel under : {Pixel{255, 0, 0, 255}, Pixel{255, 255, 255, 255}})
	{
		picture.present(under.r / 255.0f, under.g / 255.0f, under.b / 255.0f);
		SCOPED_TRACE(under);
		const Pixel dimmed{under.r * 6 / 10, under.g * 6 / 10, under.b * 6 / 10, 255};
		EXPECT_TRUE(near(dimmed, picture.at(10, 10))) << picture.at(10, 10);
		for (const int x : {static_cast<int>(panel.x) + 4, static_cast<int>(panel.x) + 12, static_cast<int>(panel.maxX()) - 5})
			EXPECT_EQ(panelBlue, picture.at(x, y)) << x;
	}
	const Rect done = offset(application.shownAlert()->buttons()[0]->frame(), panel);
	EXPECT_EQ(panelBlue, picture.at(static_cast<int>(done.centre().x), static_cast<int>(done.y) - 3));
}

// Views that are opaque throughout are laid over the picture as they are, at 8 bits a channel in
// either of its formats, rows the right way up, every pixel the view's own (text's smoothed edges
// give them many colours), the first time and from the kept texture after; once one of them fades
// they are blended. The game's picture itself never holds them: an idle view costs its frame
// nothing.
TEST(Alerts, ViewsAreLaidOverThePictureAsTheyAreAndNeverIntoIt)
{
	for (const bool rgba8 : {true, false})
	{
		SCOPED_TRACE(rgba8 ? "RGBA" : "RGB 5-6-5");
		LaunchOptions options;
		options.headless = true;
		HeadlessApplication application(options);
		PresentedPicture picture(application, rgba8);
		// A green view with a blue square in its top left corner and a line of text.
		const Rect frame{100, 200, 300, 120};
		auto view = std::make_shared<View>(frame);
		view->setBackgroundColor(Color{0, 1, 0, 1});
		auto corner = std::make_shared<View>(Rect{0, 0, 10, 10});
		corner->setBackgroundColor(Color{0, 0, 1, 1});
		view->addSubview(corner);
		auto label = std::make_shared<Label>(Rect{20, 50, 270, 60}, "Wood, stone and glass");
		label->setTextColor(Color{0.1f, 0.2f, 0.7f, 1});
		view->addSubview(label);
		application.screen().mainWindow().addSubview(view);
		for (int time = 0; time < 3; ++time)
		{
			picture.present(1, 0, 0);
			EXPECT_EQ((Pixel{255, 0, 0, 255}), picture.at(99, 199));
			EXPECT_EQ((Pixel{0, 0, 255, 255}), picture.at(104, 204));
			EXPECT_EQ((Pixel{255, 0, 0, 255}), picture.at(400, 320));
			EXPECT_EQ((Pixel{255, 0, 0, 255}), picture.drawnAt(104, 204));
			size_t differing = 0, colours = 0;
			Pixel last;
			for (int y = static_cast<int>(frame.y); y < static_cast<int>(frame.maxY()); ++y)
				for (int x = static_cast<int>(frame.x); x < static_cast<int>(frame.maxX()); ++x)
				{
					const Pixel view = pixelAt(application.screen(), x, y);
					differing += !(view == picture.at(x, y));
					colours += !(view == last);
					last = view;
				}
			EXPECT_EQ(0u, differing) << time;
			EXPECT_GT(colours, 100u);
		}

		view->setAlpha(0.5f);
		picture.present(1, 0, 0);
		EXPECT_TRUE(near(Pixel{128, 127, 0, 255}, picture.at(150, 235))) << picture.at(150, 235);
	}
}
