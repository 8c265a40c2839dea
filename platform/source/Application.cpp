/*
 * Holds the one live application: it sets the program's directories, runs the delegate's launch,
 * active and terminate steps around the event loop, and routes touches, keys and the wheel to the
 * screen's views, a shown alert or the responder. Alerts wait in a queue whose front is the one
 * shown, and their answers, like failed links, run later through the main queue. Each display
 * refresh drains that queue first, then advances the screen's animations, then ticks the display
 * links.
 */
#include <platform/Application.h>
#include <platform/AccelerometerDelegate.h>
#include <platform/BackgroundThreads.h>
#include <platform/ApplicationDelegate.h>
#include <platform/Device.h>
#include <platform/Directories.h>
#include <platform/DisplayLink.h>
#include <platform/GameService.h>
#include <platform/HttpFetch.h>
#include <platform/InputScript.h>
#include <platform/NotificationCenter.h>
#include <platform/Responder.h>
#include <platform/views/AlertView.h>
#include <platform/HeadlessApplication.h>
#include "sdl/SdlApplication.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace platform {

namespace {

// Set by the constructor and cleared by the destructor; create refuses a second application while
// it is set.
Application* s_shared = nullptr;

// File name of the game service's store in the library directory.
const char* const GAME_SERVICE_FILE = "game-service.txt";

// Takes the first of the variables that is set and not empty, else a fixed name.
std::string loginName()
{
	for (const char* variable : {"USER", "LOGNAME"})
	{
		const char* name = std::getenv(variable);
		if (name && name[0])
			return name;
	}
	return "Player";
}

} // namespace

std::unique_ptr<Application> Application::create(const LaunchOptions& options)
{
	if (s_shared)
		throw std::runtime_error("An application exists already");
	if (options.headless)
		return std::make_unique<HeadlessApplication>(options);
	return std::make_unique<SdlApplication>(options);
}

Application* Application::shared()
{
	return s_shared;
}

const std::vector<std::string>& Application::keyNames()
{
	// Built once, at the first call: letters, digits, F1 to F12, then the named keys, in that
	// order.
	static const std::vector<std::string> names = [] {
		std::vector<std::string> n;
		for (char c = 'A'; c <= 'Z'; ++c)
			n.push_back(std::string(1, c));
		for (char c = '0'; c <= '9'; ++c)
			n.push_back(std::string(1, c));
		for (int i = 1; i <= 12; ++i)
			n.push_back("F" + std::to_string(i));
		for (const char* name : {"PAGEDOWN", "PAGEUP", "HOME", "END", "INSERT", "DELETE", "RETURN",
				"SHIFT", "CONTROL", "TAB", "SPACE", "BACKSPACE", "PAUSE", "ESCAPE", "LEFT", "RIGHT",
				"UP", "DOWN", "MULTIPLY", "ADD", "SUBTRACT", "DIVIDE", "CLEAR", "VOLUME_UP",
				"VOLUME_DOWN", "KEY_BACK", "KEY_MENU", "KEY_ALT"})
			n.push_back(name);
		return n;
	}();
	return names;
}

// With no name given, the title is the program path after its last slash, so "/usr/games/tank"
// gives "tank"; with no slash, npos + 1 wraps to 0 and the whole path is kept.
Application::Application(const LaunchOptions& options) :
	m_options(options),
	m_title(options.name.empty() ? options.program.substr(options.program.find_last_of('/') + 1) : options.name)
{
	Directories::setProgram(options.program);
	Directories::setBundle(options.dataDirectory);
	Directories::setDocuments(options.documentsDirectory);
	Directories::setLibrary(options.libraryDirectory);
	Directories::setCaches(options.cachesDirectory);
	s_shared = this;
}

Application::~Application()
{
	// A link that outlives the application stops instead of reaching it.
	const std::vector<DisplayLink*> links = m_displayLinks;
	for (DisplayLink* link : links)
		link->invalidate();
	s_shared = nullptr;
}

// The steps run in this order: launch, active, the loop, then willTerminate; terminate called
// during launch skips the loop. m_delegate is set only inside run, so becomeActive and
// resignActive do nothing outside it.
int Application::run(ApplicationDelegate& delegate)
{
	m_delegate = &delegate;
	try
	{
		m_delegate->didFinishLaunching();
		NotificationCenter::defaultCenter().post(DID_FINISH_LAUNCHING_NOTIFICATION);
		// A window system without a window manager may never report the focus: start active.
		if (!m_terminating)
			becomeActive();
		if (!m_terminating)
			loop();
		m_delegate->willTerminate();
	}
	catch (...)
	{
		// The caller ends the failed delegate; the observers still hear of the end first.
		m_delegate = nullptr;
		endObservers();
		throw;
	}
	m_delegate = nullptr;
	endObservers();
	return m_exitCode;
}

void Application::endObservers()
{
	NotificationCenter::defaultCenter().post(WILL_TERMINATE_NOTIFICATION);
	finishBackgroundWork();
}

void Application::finishBackgroundWork()
{
	// Nothing waits for the answers any more: a lookup or upload in flight ends now, not at its
	// time-out.
	HttpFetch::AbortAll ending;
	BackgroundThreads::shared().joinAll();
}

// Only the first call sets the exit code.
void Application::terminate(int exitCode)
{
	if (m_terminating)
		return;
	m_terminating = true;
	m_exitCode = exitCode;
}

// A clean run exits with 0 unless a code was already chosen; a failed or missed capture forces the
// end and reports EXIT_CAPTURE_FAILED unless an earlier nonzero code stands.
void Application::endScriptedRun(const InputScript& script, size_t nextEvent, int frames, bool captureFailed)
{
	const bool captureMissed = script.reportNotRun(nextEvent, frames);
	if (!captureFailed && !captureMissed)
	{
		terminate(0);
		return;
	}
	m_terminating = true;
	if (m_exitCode == 0)
		m_exitCode = EXIT_CAPTURE_FAILED;
}

std::string Application::systemVersion() const
{
	return m_options.systemVersion.empty() ? Device::systemVersion() : m_options.systemVersion;
}

void Application::setStatusBarOrientation(int orientation)
{
	if (orientation < PORTRAIT || orientation > LANDSCAPE_LEFT || orientation == m_statusBarOrientation)
		return;
	m_statusBarOrientation = orientation;
	m_screen.setInterfaceRotation(screenRotation());
	// An alert up turns with the interface: it is laid out again upright.
	if (m_shownAlert)
	{
		// The alert is removed without being answered, so it stays at the front of the queue and
		// presentNextAlert builds it again for the new bounds.
		m_screen.removeWindow(*m_shownAlert);
		m_shownAlert.reset();
		presentNextAlert();
	}
}

DisplayRotation Application::screenRotation() const
{
	return DisplayRotation::fromStatusBar(m_statusBarOrientation, SCREEN_WIDTH, SCREEN_HEIGHT);
}

void Application::setAccelerometerDelegate(AccelerometerDelegate* delegate, double interval)
{
	m_accelerometer = delegate;
	m_accelerometerInterval = interval;
	m_nextReading = 0;
}

void Application::showAlert(const Alert& alert, std::function<void(int button)> done)
{
	// Answers queued by answerAlert go to the next alerts, which are then never shown; done still
	// runs later from the main queue, not inside this call.
	if (!m_alertAnswers.empty())
	{
		const int button = m_alertAnswers.front();
		m_alertAnswers.pop_front();
		m_mainQueue.post(this, [done = std::move(done), button] { done(button); });
		return;
	}
	m_waitingAlerts.push_back(WaitingAlert{alert, std::move(done)});
	if (!m_shownAlert)
		presentNextAlert();
}

void Application::presentNextAlert()
{
	// The shown alert stays at the front of m_waitingAlerts until it is answered; the loop goes on
	// only when building one fails and that alert is answered at once.
	while (!m_shownAlert && !m_waitingAlerts.empty())
	{
		const WaitingAlert& waiting = m_waitingAlerts.front();
		try
		{
			m_shownAlert = std::make_shared<AlertView>(waiting.alert, m_screen.interfaceBounds(),
				[this](int button) { alertAnswered(button); });
		}
		catch (const std::exception& failure)
		{
			// Without its text library no alert can be drawn: the user cannot answer, so it is cancelled.
			std::fprintf(stderr, "Alert \"%s\" cannot be shown: %s\n", waiting.alert.title.c_str(), failure.what());
			answerFirstWaiting(waiting.alert.cancelButton);
			continue;
		}
		m_shownAlert->setTransform(m_screen.interfaceTransform());
		m_screen.addWindow(m_shownAlert, Screen::ALERT_LEVEL);
		alertShown(waiting.alert);
	}
}

// A second answer to the same alert is ignored; the alert leaves the screen before its callback is
// posted and the next one comes up.
void Application::alertAnswered(int button)
{
	if (!m_shownAlert || m_waitingAlerts.empty())
		return;
	m_screen.removeWindow(*m_shownAlert);
	m_shownAlert.reset();
	answerFirstWaiting(button);
	presentNextAlert();
}

void Application::answerFirstWaiting(int button)
{
	// done is moved out of the front entry before that entry is popped.
	m_mainQueue.post(this, [done = std::move(m_waitingAlerts.front().done), button] { done(button); });
	m_waitingAlerts.pop_front();
}

void Application::urlNotOpened(const std::string& url, const std::string& reason)
{
	m_mainQueue.post(this, [this, url, reason] {
		std::fprintf(stderr, "Can't open the link %s: %s\n", url.c_str(), reason.c_str());
		if (m_urlFailureListener)
			m_urlFailureListener(url, reason);
	});
}

// An answer given while no alert shows is kept for the next alert.
void Application::answerAlert(int button)
{
	if (m_shownAlert)
		alertAnswered(button);
	else
		m_alertAnswers.push_back(button);
}

GameService& Application::gameService()
{
	if (!m_gameService)
	{
		// Created at first use: the alias is the player option, else "Player" when headless, else
		// the login name; the option "off" or "cancel" sets how sign-in goes, and any other value
		// makes it succeed.
		const std::string alias = !m_options.player.empty() ? m_options.player : m_options.headless ? "Player" : loginName();
		const GameService::SignIn signIn = m_options.gameService == "off" ? GameService::SignIn::Unsupported :
			m_options.gameService == "cancel" ? GameService::SignIn::Cancelled : GameService::SignIn::Succeeds;
		m_gameService = std::make_unique<GameService>(*this, Directories::library() + "/" + GAME_SERVICE_FILE, alias, signIn);
	}
	return *m_gameService;
}

std::unique_ptr<DisplayLink> Application::createDisplayLink(std::function<void()> tick)
{
	return std::make_unique<DisplayLink>(*this, std::move(tick));
}

void Application::addDisplayLink(DisplayLink* link)
{
	m_displayLinks.push_back(link);
}

void Application::removeDisplayLink(DisplayLink* link)
{
	m_displayLinks.erase(std::remove(m_displayLinks.begin(), m_displayLinks.end(), link), m_displayLinks.end());
}

void Application::becomeActive()
{
	if (m_active || !m_delegate)
		return;
	m_active = true;
	m_delegate->didBecomeActive();
	NotificationCenter::defaultCenter().post(DID_BECOME_ACTIVE_NOTIFICATION);
}

void Application::resignActive()
{
	if (!m_active || !m_delegate)
		return;
	m_active = false;
	m_delegate->willResignActive();
	NotificationCenter::defaultCenter().post(WILL_RESIGN_ACTIVE_NOTIFICATION);
}

void Application::dispatchTouch(TouchPhase phase, std::uintptr_t finger, float screenX, float screenY)
{
	const DisplayRotation rotation = screenRotation();
	Touch touch{finger, 0, 0};
	// The current rotation turns window coordinates into the interface's view points; a touch that
	// no screen view takes goes to the responder as a single touch.
	rotation.toView(screenX, screenY, touch.x, touch.y);
	if (m_screen.touch(phase, finger, Point{touch.x, touch.y}))
		return;
	if (m_responder)
		m_responder->touches(phase, {touch});
}

void Application::dispatchKey(const std::string& name, bool down)
{
	// An alert takes the keys: Escape answers with its cancel button, Return with its last one.
	if (m_shownAlert)
	{
		// With no buttons, Return cancels too; every other key, up or down, is swallowed while an
		// alert shows.
		const Alert& alert = m_waitingAlerts.front().alert;
		if (down && name == "ESCAPE")
			alertAnswered(alert.cancelButton);
		else if (down && name == "RETURN")
			alertAnswered(alert.buttons.empty() ? alert.cancelButton : static_cast<int>(alert.buttons.size()) - 1);
		return;
	}
	if (m_responder)
		m_responder->key(name, down);
}

void Application::dispatchWheel(int delta)
{
	if (m_responder)
		m_responder->wheel(delta);
}

void Application::dispatchNotification(const std::string& eventName)
{
	if (!m_delegate)
		return;
	LocalNotification notification;
	if (!eventName.empty())
	{
		notification.hasUserInfo = true;
		notification.userInfo["eventName"] = eventName;
	}
	m_delegate->didReceiveLocalNotification(notification);
}

void Application::sampleAccelerometer(int64_t now, double x, double y, double z)
{
	if (!m_accelerometer || m_accelerometerInterval <= 0 || now < m_nextReading)
		return;
	// With a 0.1 s interval the step is 100000: a first reading at 5000000 sets the next to
	// 5100000, one at 5120000 keeps the cadence at 5200000, and one at 5500000, more than a step
	// late, restarts from now at 5600000. Zero means no reading yet, and setAccelerometerDelegate
	// sets it back.
	const int64_t step = static_cast<int64_t>(m_accelerometerInterval * 1e6);
	m_nextReading = m_nextReading == 0 || now - m_nextReading > step ? now + step : m_nextReading + step;
	m_accelerometer->didAccelerate(x, y, z);
}

void Application::refreshDisplay()
{
	// Work posted to the main queue, such as alert answers, runs before the screen moves and the
	// links tick.
	m_mainQueue.runPending();
	m_screen.advance(currentTimeMicros());
	// A tick may create or destroy links: walk a copy and skip the ones gone meanwhile.
	const std::vector<DisplayLink*> links = m_displayLinks;
	for (DisplayLink* link : links)
	{
		// Once terminate is called, the remaining links are not ticked in this refresh.
		if (m_terminating)
			return;
		if (std::find(m_displayLinks.begin(), m_displayLinks.end(), link) != m_displayLinks.end())
			link->refresh();
	}
}

} // platform
