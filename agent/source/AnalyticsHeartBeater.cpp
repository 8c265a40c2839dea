#include <agent/AnalyticsHeartBeater.h>
#include <platform/Application.h>
#include <platform/NotificationCenter.h>
#include <mutex>

namespace {

std::mutex s_mutex;
// Owned here: made by the first session start, freed once when the application terminates. An
// exit before that, from any thread or handler (a window system that lost its display), leaves it
// to the system with the application whose timer it holds: exit frees neither, and freeing it
// would reach them from a thread that may not own them.
AnalyticsHeartBeater* s_instance = nullptr;

} // namespace

AnalyticsHeartBeater* AnalyticsHeartBeater::createAndStartInstance(double intervalSeconds)
{
	std::lock_guard<std::mutex> lock(s_mutex);
	platform::Application* application = platform::Application::shared();
	if (!s_instance && application)
		s_instance = new AnalyticsHeartBeater(*application, intervalSeconds);
	return s_instance;
}

AnalyticsHeartBeater* AnalyticsHeartBeater::instance()
{
	std::lock_guard<std::mutex> lock(s_mutex);
	return s_instance;
}

AnalyticsHeartBeater::AnalyticsHeartBeater(platform::Application& application, double intervalSeconds) :
	m_timer(application, intervalSeconds, [this] { heartBeat(); })
{
	// The timer lives on the application: it stops with it.
	m_terminationObserver = platform::NotificationCenter::defaultCenter().addObserver(
		platform::Application::WILL_TERMINATE_NOTIFICATION, [](const std::string&) {
			std::unique_ptr<AnalyticsHeartBeater> ended;
			std::lock_guard<std::mutex> lock(s_mutex);
			ended.reset(s_instance);
			s_instance = nullptr;
		});
}

AnalyticsHeartBeater::~AnalyticsHeartBeater()
{
	platform::NotificationCenter::defaultCenter().removeObserver(m_terminationObserver);
}

void AnalyticsHeartBeater::heartBeat()
{
	platform::NotificationCenter::defaultCenter().post(HEARTBEAT_NOTIFICATION);
}
