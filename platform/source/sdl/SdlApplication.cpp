#include "SdlApplication.h"
#include "SdlDrawable.h"
#include "SdlKeys.h"
#include "SdlLibrary.h"
#include "SdlWindowClass.h"
#include "WindowPicture.h"
#include <platform/DisplayLink.h>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <stdexcept>

namespace platform {

namespace {

// The identity of the finger that the mouse stands for.
const std::uintptr_t MOUSE_FINGER = 1;
// Added to SDL's finger ids so that they never meet the mouse's.
const std::uintptr_t FIRST_TOUCH_FINGER = 1000;
// Microseconds between display refreshes.
const int64_t REFRESH_MICROS = 1000000 / DisplayLink::REFRESH_RATE;
// SDL's video drivers that show nothing, which it falls back to when it finds no display.
const char* const UNSEEN_DRIVERS[] = {"offscreen", "dummy", "evdev"};

bool showsWindows(const char* driver)
{
	return driver && std::none_of(std::begin(UNSEEN_DRIVERS), std::end(UNSEEN_DRIVERS),
		[driver](const char* unseen) { return std::strcmp(driver, unseen) == 0; });
}

// Why no window can be shown, for the display that DISPLAY names (null when unset). SDL, which
// then falls back to a driver that shows nothing, keeps no reason of its own.
std::string noDisplay(const char* display)
{
	if (!display || !display[0])
		return "no display: set DISPLAY or run with --headless";
	return std::string("the display ") + display + " could not be opened: no X server there lets the game connect;"
		" set DISPLAY to one that does or run with --headless";
}

} // namespace

SdlApplication::SdlApplication(const LaunchOptions& options) :
	Application(options),
	m_urlOpener([this](const std::string& url, const std::string& failure) {
		if (!failure.empty())
			urlNotOpened(url, failure);
	})
{
	if (!options.script.empty())
		m_script = InputScript::load(options.script);
	// The display is a socket: once its server has gone, what any thread still sends into it fails
	// and the display watch ends the application with its exit code, rather than the first write
	// ending the process by a signal.
	std::signal(SIGPIPE, SIG_IGN);
	// Fingers and the mouse are told apart here: SDL must not mirror one as the other.
	sdl().SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
	sdl().SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
	if (sdl().SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
		throw std::runtime_error(std::string("Can't start SDL: ") + sdl().SDL_GetError());
	if (!showsWindows(sdl().SDL_GetCurrentVideoDriver()))
	{
		sdl().SDL_Quit();
		throw std::runtime_error(noDisplay(std::getenv("DISPLAY")));
	}
	sdl().SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
	sdl().SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
	sdl().SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
	sdl().SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
	// The window only shows the finished picture, drawn flat: it needs no depth or stencil buffer.
	sdl().SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
	sdl().SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
	// The player sizes the window as the desktop lets them; the picture keeps its proportions in it.
	// It is shown once it bears the application's name as its class too, which the desktop reads
	// as it first shows a window.
	m_window = sdl().SDL_CreateWindow(title().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
		WINDOW_WIDTH, WINDOW_HEIGHT, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
	if (!m_window)
	{
		const std::string error = sdl().SDL_GetError();
		sdl().SDL_Quit();
		throw std::runtime_error("Can't open a window: " + error);
	}
	nameWindowClass(m_window, title());
	sdl().SDL_ShowWindow(m_window);
	m_display = std::make_unique<SdlDisplayWatch>(m_window);
}

SdlApplication::~SdlApplication()
{
	sdl().SDL_DestroyWindow(m_window);
	sdl().SDL_Quit();
}

int64_t SdlApplication::currentTimeMicros() const
{
	static const Uint64 frequency = sdl().SDL_GetPerformanceFrequency();
	const Uint64 counter = sdl().SDL_GetPerformanceCounter();
	return static_cast<int64_t>(counter / frequency * 1000000 + counter % frequency * 1000000 / frequency);
}

bool SdlApplication::openURL(const std::string& url)
{
	std::string failure;
	if (m_urlOpener.open(url, failure))
		return true;
	urlNotOpened(url, failure);
	return false;
}

void SdlApplication::setTitle(const std::string& title)
{
	Application::setTitle(title);
	sdl().SDL_SetWindowTitle(m_window, title.c_str());
}

std::unique_ptr<GLContext> SdlApplication::createGLContext()
{
	return std::make_unique<SdlDrawable>(*this, m_window);
}

void SdlApplication::setIdleTimerDisabled(bool disabled)
{
	Application::setIdleTimerDisabled(disabled);
	if (disabled)
		sdl().SDL_DisableScreenSaver();
	else
		sdl().SDL_EnableScreenSaver();
}

SDL_Rect SdlApplication::pictureRect() const
{
	int width = 0, height = 0;
	sdl().SDL_GetWindowSize(m_window, &width, &height);
	return WindowPicture::rect(width, height, screenRotation());
}

std::string SdlApplication::takeCapture()
{
	if (m_captures.empty())
		return "";
	const std::string path = options().outputDirectory + "/" + m_captures.front();
	m_captures.erase(m_captures.begin());
	return path;
}

void SdlApplication::loop()
{
	const int frames = options().frames;
	int64_t next = currentTimeMicros();
	while (!terminating())
	{
		if (frames > 0 && m_refreshes >= frames)
			break;
		if (displayGone())
		{
			std::fputs("The display went away: the application ends\n", stderr);
			terminate(SdlDisplayWatch::EXIT_DISPLAY_GONE);
			break;
		}
		SDL_Event event;
		const int64_t wait = next - currentTimeMicros();
		if (wait > 0 && sdl().SDL_WaitEventTimeout(&event, static_cast<int>((wait + 999) / 1000)))
			handle(event);
		while (!terminating() && sdl().SDL_PollEvent(&event))
			handle(event);
		int64_t now = currentTimeMicros();
		if (terminating() || now < next)
			continue;

		const auto& events = m_script.events();
		for (; m_nextEvent < events.size() && events[m_nextEvent].frame <= m_refreshes; ++m_nextEvent)
			inject(events[m_nextEvent]);
		while (!terminating() && sdl().SDL_PollEvent(&event))
			handle(event);
		if (terminating())
			break;
		// A scripted run's refreshes wait for the web pages as a headless run's do, so that its
		// frames follow the script, and the next keeps its interval from this one. A player's never
		// wait.
		if (!options().script.empty())
		{
			m_webPageWait.await([this] { return displayGone(); });
			now = currentTimeMicros();
		}
		sampleAccelerometer(now, m_tilt[0], m_tilt[1], m_tilt[2]);
		refreshDisplay();
		m_captures.clear();
		++m_refreshes;
		// A late refresh does not make the next ones come early to catch up.
		next = std::max(next + REFRESH_MICROS, now);
	}
	endScriptedRun(m_script, m_nextEvent, m_refreshes, m_captureFailed);
}

void SdlApplication::handle(const SDL_Event& event)
{
	switch (event.type)
	{
	case SDL_QUIT:
		terminate(0);
		break;
	case SDL_WINDOWEVENT:
		if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
			resignActive();
		else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
			becomeActive();
		else if (event.window.event == SDL_WINDOWEVENT_CLOSE)
			terminate(0);
		break;
	case SDL_MOUSEBUTTONDOWN:
		if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID && !m_mouseDown)
		{
			m_mouseDown = true;
			handleMouse(TouchPhase::Began, event.button.x, event.button.y);
		}
		break;
	case SDL_MOUSEMOTION:
		if (m_mouseDown && event.motion.which != SDL_TOUCH_MOUSEID)
			handleMouse(TouchPhase::Moved, event.motion.x, event.motion.y);
		break;
	case SDL_MOUSEBUTTONUP:
		if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID && m_mouseDown)
		{
			m_mouseDown = false;
			handleMouse(TouchPhase::Ended, event.button.x, event.button.y);
		}
		break;
	case SDL_FINGERDOWN:
	case SDL_FINGERMOTION:
	case SDL_FINGERUP:
	{
		int width = 0, height = 0;
		sdl().SDL_GetWindowSize(m_window, &width, &height);
		float x = 0, y = 0;
		if (!toScreen(event.tfinger.x * width, event.tfinger.y * height, x, y) && event.type == SDL_FINGERDOWN)
			break;
		const TouchPhase phase = event.type == SDL_FINGERDOWN ? TouchPhase::Began :
			event.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved;
		dispatchTouch(phase, FIRST_TOUCH_FINGER + static_cast<std::uintptr_t>(event.tfinger.fingerId), x, y);
		break;
	}
	case SDL_MOUSEWHEEL:
		dispatchWheel(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y);
		break;
	case SDL_KEYDOWN:
	case SDL_KEYUP:
	{
		if (event.key.repeat)
			break;
		const bool down = event.type == SDL_KEYDOWN;
		if (event.key.keysym.sym == SDLK_f && (event.key.keysym.mod & KMOD_CTRL))
		{
			if (down)
				m_tilt[0] = -m_tilt[0];
			break;
		}
		const std::string name = SdlKeys::name(event.key.keysym.sym);
		if (!name.empty())
			dispatchKey(name, down);
		break;
	}
	default:
		break;
	}
}

void SdlApplication::handleMouse(TouchPhase phase, int x, int y)
{
	float sx = 0, sy = 0;
	toScreen(static_cast<float>(x), static_cast<float>(y), sx, sy);
	dispatchTouch(phase, MOUSE_FINGER, sx, sy);
}

bool SdlApplication::toScreen(float windowX, float windowY, float& screenX, float& screenY) const
{
	const SDL_Rect rect = pictureRect();
	const DisplayRotation rotation = screenRotation();
	screenX = (windowX - rect.x) * rotation.screenWidth() / rect.w;
	screenY = (windowY - rect.y) * rotation.screenHeight() / rect.h;
	return screenX >= 0 && screenY >= 0 && screenX < rotation.screenWidth() && screenY < rotation.screenHeight();
}

void SdlApplication::toWindow(float screenX, float screenY, int& windowX, int& windowY) const
{
	const SDL_Rect rect = pictureRect();
	const DisplayRotation rotation = screenRotation();
	windowX = rect.x + static_cast<int>(screenX * rect.w / rotation.screenWidth());
	windowY = rect.y + static_cast<int>(screenY * rect.h / rotation.screenHeight());
}

// Scripted input travels the same road as the user's: through SDL's event queue.
void SdlApplication::inject(const ScriptEvent& scripted)
{
	SDL_Event event{};
	const Uint32 windowId = sdl().SDL_GetWindowID(m_window);
	switch (scripted.kind)
	{
	case ScriptEvent::Kind::Touch:
	{
		int x = 0, y = 0;
		toWindow(scripted.x, scripted.y, x, y);
		if (scripted.finger == 0)
		{
			if (scripted.phase == TouchPhase::Moved)
			{
				event.type = SDL_MOUSEMOTION;
				event.motion.windowID = windowId;
				event.motion.state = SDL_BUTTON_LMASK;
				event.motion.x = x;
				event.motion.y = y;
			}
			else
			{
				const bool began = scripted.phase == TouchPhase::Began;
				event.type = began ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
				event.button.windowID = windowId;
				event.button.button = SDL_BUTTON_LEFT;
				event.button.state = began ? SDL_PRESSED : SDL_RELEASED;
				event.button.clicks = 1;
				event.button.x = x;
				event.button.y = y;
			}
		}
		else
		{
			int width = 0, height = 0;
			sdl().SDL_GetWindowSize(m_window, &width, &height);
			event.type = scripted.phase == TouchPhase::Began ? SDL_FINGERDOWN :
				scripted.phase == TouchPhase::Moved ? SDL_FINGERMOTION : SDL_FINGERUP;
			event.tfinger.fingerId = scripted.finger;
			event.tfinger.x = static_cast<float>(x) / width;
			event.tfinger.y = static_cast<float>(y) / height;
			event.tfinger.windowID = windowId;
		}
		break;
	}
	case ScriptEvent::Kind::Key:
		event.type = scripted.down ? SDL_KEYDOWN : SDL_KEYUP;
		event.key.windowID = windowId;
		event.key.state = scripted.down ? SDL_PRESSED : SDL_RELEASED;
		event.key.keysym.sym = SdlKeys::keycode(scripted.name);
		break;
	case ScriptEvent::Kind::Wheel:
		event.type = SDL_MOUSEWHEEL;
		event.wheel.windowID = windowId;
		event.wheel.y = scripted.delta;
		event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
		break;
	case ScriptEvent::Kind::Tilt:
		m_tilt[0] = scripted.x;
		m_tilt[1] = scripted.y;
		m_tilt[2] = scripted.z;
		return;
	case ScriptEvent::Kind::Resign:
	case ScriptEvent::Kind::Become:
		event.type = SDL_WINDOWEVENT;
		event.window.windowID = windowId;
		event.window.event = scripted.kind == ScriptEvent::Kind::Resign ? SDL_WINDOWEVENT_FOCUS_LOST : SDL_WINDOWEVENT_FOCUS_GAINED;
		break;
	case ScriptEvent::Kind::Close:
		event.type = SDL_QUIT;
		break;
	case ScriptEvent::Kind::Capture:
		m_captures.push_back(scripted.name);
		return;
	case ScriptEvent::Kind::Answer:
		answerAlert(scripted.button);
		return;
	case ScriptEvent::Kind::Notify:
		dispatchNotification(scripted.name);
		return;
	}
	sdl().SDL_PushEvent(&event);
}

} // platform
