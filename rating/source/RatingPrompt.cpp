/*
 * Counts launches, foreground entries and significant events for the current app version in the
 * user defaults store, and asks the user to rate the app once enough time, uses and events have
 * built up. Every entry point goes through countAndRate, which hands the work to a background
 * worker: counting and the condition check share one mutex, then, if the network is reachable, the
 * alert is posted to the main thread and answer records the button chosen. Environment bundles the
 * store, clock, version, flags, worker and the main-thread, alert and URL callbacks, so shared()
 * wires the platform in and other callers can wire their own. A change of version resets every
 * counter and flag.
 */
#include <rating/RatingPrompt.h>
#include <platform/Application.h>
#include <platform/BackgroundThreads.h>
#include <platform/BundleInfo.h>
#include <platform/Reachability.h>
#include <platform/UserDefaults.h>
#include <chrono>

namespace {

// Wall-clock seconds since the Unix epoch as a double, the unit in which first-use and reminder
// dates are stored and compared.
double secondsSince1970()
{
	return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

} // namespace

// Built on the first call with the platform's store, clock, bundle version, worker and callbacks;
// every later call returns the same instance.
RatingPrompt& RatingPrompt::shared()
{
	// Never destroyed: its counting runs on a background thread, which may still be at work while
	// the process's exit handlers run.
	static RatingPrompt* const prompt = new RatingPrompt(Environment{
		&platform::UserDefaults::standard(),
		secondsSince1970,
		platform::BundleInfo::version(),
		true,
		false,
		[] { return platform::Reachability::connected(); },
		&platform::BackgroundThreads::shared(),
		[](std::function<void()> work) {
			// With no Application the work is dropped, so no alert appears for that count.
			if (platform::Application* application = platform::Application::shared())
				application->mainQueue().post(&shared(), std::move(work));
		},
		[](const platform::Alert& alert, std::function<void(int)> done) {
			if (platform::Application* application = platform::Application::shared())
				application->showAlert(alert, std::move(done));
		},
		[](const std::string& url) {
			platform::Application* application = platform::Application::shared();
			// False when there is no Application or it could not open the URL.
			return application && application->openURL(url);
		},
	});
	return *prompt;
}

RatingPrompt::RatingPrompt(Environment environment) :
	m_env(std::move(environment))
{
}

void RatingPrompt::appLaunched(bool canPrompt)
{
	// With multitasking, launches are not counted here and only appEnteredForeground adds uses.
	if (!m_env.multitasking)
		countAndRate(false, canPrompt);
}

void RatingPrompt::appEnteredForeground(bool canPrompt)
{
	countAndRate(false, canPrompt);
}

void RatingPrompt::userDidSignificantEvent(bool canPrompt)
{
	countAndRate(true, canPrompt);
}

void RatingPrompt::countAndRate(bool significantEvent, bool canPrompt)
{
	// The closure captures this, so the instance must outlive queued work, which the
	// never-destroyed shared() instance does.
	m_env.worker->run([this, significantEvent, canPrompt] {
		bool prompt;
		{
			// Holding the lock across count and check stops two workers from reading the same
			// counter and losing an increment, and lets the check see the count just written.
			std::lock_guard<std::mutex> lock(m_countMutex);
			count(significantEvent);
			prompt = canPrompt && ratingConditionsHaveBeenMet();
		}
		if (prompt && m_env.connectedToNetwork())
			m_env.toMainThread([this] { m_env.showAlert(alert(), [this](int button) { answer(button); }); });
	});
}

// One count, a version's reset included, is one write of the store.
void RatingPrompt::count(bool significantEvent)
{
	platform::UserDefaults& defaults = *m_env.defaults;
	const platform::UserDefaults::Batch batch(defaults);
	std::string tracked = defaults.getString(CURRENT_VERSION_KEY);
	// An empty stored version means nothing has been tracked yet: adopt the current version so the
	// same-version branch below counts this call.
	if (tracked.empty())
	{
		defaults.setString(CURRENT_VERSION_KEY, m_env.version);
		tracked = m_env.version;
	}
	if (tracked == m_env.version)
	{
		// A first-use date of 0 means unset, including after a version reset caused by a
		// significant event, so the next count of either kind stamps it.
		if (defaults.getDouble(FIRST_USE_DATE_KEY) == 0.0)
			defaults.setDouble(FIRST_USE_DATE_KEY, m_env.now());
		const char* counter = significantEvent ? SIGNIFICANT_EVENT_COUNT_KEY : USE_COUNT_KEY;
		defaults.setInteger(counter, defaults.getInteger(counter) + 1);
		return;
	}
	// Version changed: restart the tallies with this call counted. A launch after an update leaves
	// uses 1, events 0 and first use now; a significant event leaves uses 0, events 1 and first
	// use 0, to be stamped by a later count.
	defaults.setString(CURRENT_VERSION_KEY, m_env.version);
	defaults.setDouble(FIRST_USE_DATE_KEY, significantEvent ? 0.0 : m_env.now());
	defaults.setInteger(USE_COUNT_KEY, significantEvent ? 0 : 1);
	defaults.setInteger(SIGNIFICANT_EVENT_COUNT_KEY, significantEvent ? 1 : 0);
	defaults.setBool(RATED_CURRENT_VERSION_KEY, false);
	defaults.setBool(DECLINED_TO_RATE_KEY, false);
	defaults.setDouble(REMINDER_REQUEST_DATE_KEY, 0.0);
}

bool RatingPrompt::ratingConditionsHaveBeenMet() const
{
	const platform::UserDefaults& defaults = *m_env.defaults;
	const double now = m_env.now();
	// All six must hold; note uses must exceed USES_UNTIL_PROMPT while events need only reach
	// their threshold, and an unset reminder date of 0 is compared as the whole span since the
	// epoch.
	return now - defaults.getDouble(FIRST_USE_DATE_KEY) >= DAYS_UNTIL_PROMPT_SECONDS &&
		defaults.getInteger(USE_COUNT_KEY) > USES_UNTIL_PROMPT &&
		defaults.getInteger(SIGNIFICANT_EVENT_COUNT_KEY) >= SIGNIFICANT_EVENTS_UNTIL_PROMPT &&
		!defaults.getBool(DECLINED_TO_RATE_KEY) &&
		!defaults.getBool(RATED_CURRENT_VERSION_KEY) &&
		now - defaults.getDouble(REMINDER_REQUEST_DATE_KEY) >= TIME_BEFORE_REMINDING_SECONDS;
}

std::string RatingPrompt::reviewURL(bool applicationPage)
{
	std::string url = applicationPage ? APPLICATION_PAGE_TEMPLATE : REVIEWS_TEMPLATE;
	const std::string placeholder = "APP_ID";
	const std::string id = std::to_string(APP_STORE_ID);
	// Replaces every occurrence of the placeholder; the search resumes after the inserted id so
	// replaced text is never scanned again.
	for (size_t at = url.find(placeholder); at != std::string::npos; at = url.find(placeholder, at + id.size()))
		url.replace(at, placeholder.size(), id);
	return url;
}

platform::Alert RatingPrompt::alert()
{
	// answer matches the returned button index against NO_THANKS, RATE_NOW and REMIND_LATER, so
	// the order of these labels must agree with those constants.
	return platform::Alert{std::string("If you like ") + APP_NAME + ", please rate it.", "", {"No, Thanks", "Rate Now", "Remind me later"}, NO_THANKS};
}

void RatingPrompt::answer(int button)
{
	platform::UserDefaults& defaults = *m_env.defaults;
	// Each known button writes one flag; any other index changes nothing, so the conditions can
	// pass again on a later count.
	switch (button)
	{
	case NO_THANKS:
		defaults.setBool(DECLINED_TO_RATE_KEY, true);
		break;
	case RATE_NOW:
		defaults.setBool(RATED_CURRENT_VERSION_KEY, true);
		// phoneOrientationsOnly chooses the application page template over the reviews template.
		m_env.openURL(reviewURL(m_env.phoneOrientationsOnly));
		break;
	case REMIND_LATER:
		// Stamping now makes the last condition of ratingConditionsHaveBeenMet fail until
		// TIME_BEFORE_REMINDING_SECONDS have passed.
		defaults.setDouble(REMINDER_REQUEST_DATE_KEY, m_env.now());
		break;
	default:
		break;
	}
}
