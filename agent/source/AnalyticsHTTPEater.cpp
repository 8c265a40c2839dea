/*
 * Sends analytics HTTP requests in one of two ways: directly through the platform fetcher, which
 * answers synchronously, or by loading the address in a hidden web view whose answer is never
 * returned. The direct path builds one platform request from the method, body, headers and
 * timeout, caps the body it reads, and wraps the result or its error into an
 * AnalyticsHTTPResponse. The web-view path runs on the main thread, and a caller on another thread
 * blocks until the main queue has started the load. Each started load keeps itself in a static
 * list until the engine reports that it finished or failed. Query strings and URLs are also built
 * here.
 */
#include <agent/AnalyticsHTTPEater.h>
#include <platform/Application.h>
#include <platform/HttpFetch.h>
#include <platform/views/WebPageView.h>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

// A web view that loads one address, hidden and held only until its load has ended. Main thread only.
class WebViewLoad : public platform::WebPageDelegate
{
public:
	static void start(const std::string& url)
	{
		auto load = std::make_unique<WebViewLoad>();
		load->m_view->setHidden(true);
		load->m_view->setDelegate(load.get());
		// The pointer is taken before the move, which leaves load empty. The load is listed before
		// loadUrl so that a load ending inside that call finds itself in the list when end runs.
		WebViewLoad* started = load.get();
		loads().push_back(std::move(load));
		started->m_view->loadUrl(url);
	}

private:
	static std::vector<std::unique_ptr<WebViewLoad>>& loads()
	{
		// Being a function-local static, the list exists before the first start, and it owns every
		// load in flight.
		static std::vector<std::unique_ptr<WebViewLoad>> running;
		return running;
	}

	// Accepts every navigation the page asks for.
	bool shouldStartLoad(const std::string&, platform::WebNavigationType) override { return true; }
	void didFinishLoad() override { end(); }
	void didFailLoad(const std::string&) override { end(); }

	// The view goes with this: the engine calls nothing after that.
	void end()
	{
		auto& running = loads();
		running.erase(std::find_if(running.begin(), running.end(), [this](const auto& load) { return load.get() == this; }));
	}

	const std::shared_ptr<platform::WebPageView> m_view = std::make_shared<platform::WebPageView>(platform::Rect{10, 10, 10, 10});
};

// Whose requests the main queue runs for the web-view variant.
const char WEB_VIEW_LOADS = 0;

} // namespace

AnalyticsHTTPResponse AnalyticsHTTPEater::get(const std::string& url, const AnalyticsHTTPResponse::Headers& headerFields)
{
	return sendMethod("GET", url, "", headerFields, DEFAULT_TIMEOUT);
}

AnalyticsHTTPResponse AnalyticsHTTPEater::post(const std::string& url, const std::string& body,
	const AnalyticsHTTPResponse::Headers& headerFields)
{
	return sendMethod("POST", url, body, headerFields, DEFAULT_TIMEOUT);
}

AnalyticsHTTPResponse AnalyticsHTTPEater::sendMethod(const std::string& method, const std::string& url,
	const std::string& body, const AnalyticsHTTPResponse::Headers& headerFields, int timeoutSeconds)
{
	platform::HttpRequest request;
	request.url = url;
	request.method = method;
	request.body = body;
	for (const auto& field : headerFields)
		request.headers.push_back(field.first + ": " + field.second);
	request.timeout = timeoutSeconds;
	request.maxBody = MAX_ANSWER_BYTES;
	const platform::HttpResult result = platform::HttpFetch::perform(request);
	// An unanswered request yields an empty body and no headers, with the fetcher's error text, or
	// "No answer" when that text is empty; the status passes through as the fetcher left it.
	if (!result.answered)
		return AnalyticsHTTPResponse("", static_cast<int>(result.status), {}, result.error.empty() ? "No answer" : result.error);
	// An answer carries an empty error, whatever its status.
	return AnalyticsHTTPResponse(result.body, static_cast<int>(result.status), result.headers, "");
}

std::optional<AnalyticsHTTPResponse> AnalyticsHTTPEater::sendMethod(const std::string& method, const std::string& url,
	const std::string& body, const AnalyticsHTTPResponse::Headers& headerFields, int timeoutSeconds, bool useWebView)
{
	// Without the web view this is the synchronous path, and its response is always present.
	if (!useWebView)
		return sendMethod(method, url, body, headerFields, timeoutSeconds);
	platform::Application* application = platform::Application::shared();
	if (!application)
		return std::nullopt;
	// Only the address reaches the web view: the method, body, headers and timeout are not used on
	// this path.
	const auto load = [url] { WebViewLoad::start(url); };
	if (application->onMainThread())
		load();
	else
		application->mainQueue().postAndWait(&WEB_VIEW_LOADS, load);
	// The web-view path has no response to give, because the load reports to nobody.
	return std::nullopt;
}

std::string AnalyticsHTTPEater::queryDictionaryToString(const std::map<std::string, std::string>& query)
{
	std::string text;
	// Pairs come in the map's key order and are joined as given: {"b":"2","a":"1"} gives
	// "a=1&b=2", and an empty map gives an empty string.
	for (const auto& pair : query)
	{
		if (!text.empty())
			text += "&";
		text += pair.first + "=" + pair.second;
	}
	return text;
}

std::string AnalyticsHTTPEater::urlWithProtocol(const std::string& scheme, const std::string& host, int port,
	const std::string& path, const std::string& query)
{
	std::string url = (scheme.empty() ? "http" : scheme) + "://" + host;
	if (port != 0 && port != 80)
		url += ":" + std::to_string(port);
	if (!path.empty())
		url += "/" + path;
	if (!query.empty())
		url += "?" + query;
	return url;
}
