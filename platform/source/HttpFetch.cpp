/*
 * Performs HTTP GET and POST requests through libcurl, loaded lazily by libcurl(). perform()
 * blocks while it sets up an easy handle and drives it through a multi handle, so abort flags are
 * checked periodically. Callbacks collect the body and headers into a Transfer before the
 * HttpResult is built. An HttpFetch object runs perform on its own thread and posts the result to
 * the main queue unless aborted. Its destructor aborts, joins and cancels. While any AbortAll
 * lives, every transfer ends at its next check.
 */
#include <platform/HttpFetch.h>
#include <platform/MainQueue.h>
#include "CurlLibrary.h"

namespace platform {

namespace {

struct Transfer
{
	std::string body;
	std::map<std::string, std::string> headers;
	// The largest body accepted unless the request sets its own.
	size_t maxBody = HttpFetch::MAX_BODY;
	bool tooLarge = false;
	// Null when the caller gives no abort flag.
	const std::atomic<bool>* abort = nullptr;
};

size_t collect(char* data, size_t size, size_t count, void* user)
{
	Transfer& transfer = *static_cast<Transfer*>(user);
	const size_t n = size * count;
	// Returning fewer bytes than given makes curl fail the transfer; tooLarge lets perform report
	// why. Example: maxBody 1000, 900 held, a 200-byte chunk stops it.
	if (transfer.body.size() + n > transfer.maxBody)
	{
		transfer.tooLarge = true;
		return 0;
	}
	transfer.body.append(data, n);
	return n;
}

// One header line at a time; a status line starts a new response (a redirect's or the next).
size_t collectHeader(char* data, size_t size, size_t count, void* user)
{
	Transfer& transfer = *static_cast<Transfer*>(user);
	const size_t n = size * count;
	std::string line(data, n);
	while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
		line.pop_back();
	const size_t colon = line.find(':');
	// Clearing on each status line leaves only the final response's headers after redirects.
	if (line.rfind("HTTP/", 0) == 0)
		transfer.headers.clear();
	else if (colon != std::string::npos && colon > 0)
	{
		const size_t value = line.find_first_not_of(" \t", colon + 1);
		// A repeated header keeps its last value; leading blanks are trimmed, and lines without a
		// name before a colon are ignored.
		transfer.headers[line.substr(0, colon)] = value == std::string::npos ? "" : line.substr(value);
	}
	return n;
}

// How many HttpFetch::AbortAll live now, and how many transfers they ended.
std::atomic<int> s_abortAll{0};
std::atomic<int> s_endedByAbortAll{0};

// Whether the transfer is to end now; one that an AbortAll ends is counted, once, since it ends.
bool aborted(const Transfer& transfer)
{
	if (s_abortAll > 0)
	{
		// Counted once per transfer, because run stops as soon as this returns true.
		++s_endedByAbortAll;
		return true;
	}
	return transfer.abort && transfer.abort->load();
}

// Runs the transfer, waking at least every HttpFetch::ABORT_CHECK_MILLISECONDS to see whether it
// is to end, also while no byte moves (a lookup or an answer that does not come).
CURLcode run(CURL* curl, const Transfer& transfer)
{
	CURLM* multi = libcurl().multi_init();
	if (!multi)
		return CURLE_OUT_OF_MEMORY;
	libcurl().multi_add_handle(multi, curl);
	CURLcode code = CURLE_OK;
	// running starts at 1 so the loop is entered before curl has reported anything.
	for (int running = 1; running;)
	{
		if (aborted(transfer))
		{
			code = CURLE_ABORTED_BY_CALLBACK;
			break;
		}
		if (libcurl().multi_perform(multi, &running) != CURLM_OK)
		{
			code = CURLE_FAILED_INIT;
			break;
		}
		if (running)
			libcurl().multi_poll(multi, nullptr, 0, HttpFetch::ABORT_CHECK_MILLISECONDS, nullptr);
	}
	int left = 0;
	while (const CURLMsg* message = libcurl().multi_info_read(multi, &left))
		if (message->msg == CURLMSG_DONE && code == CURLE_OK)
			code = message->data.result;
	libcurl().multi_remove_handle(multi, curl);
	libcurl().multi_cleanup(multi);
	return code;
}

} // namespace

HttpResult HttpFetch::get(const std::string& url, const std::atomic<bool>* abort)
{
	HttpRequest request;
	request.url = url;
	return perform(request, abort);
}

HttpResult HttpFetch::perform(const HttpRequest& request, const std::atomic<bool>* abort)
{
	HttpResult result;
	if (request.method != "GET" && request.method != "POST")
	{
		result.error = "Unsupported method " + request.method;
		return result;
	}
	try
	{
		// Called here so a load failure, thrown by the static's initialiser, becomes result.error;
		// the next call tries the load again.
		libcurl();
	}
	catch (const std::runtime_error& e)
	{
		result.error = e.what();
		return result;
	}
	CURL* curl = libcurl().easy_init();
	if (!curl)
	{
		result.error = "Can't start a transfer";
		return result;
	}
	Transfer transfer;
	transfer.abort = abort;
	// A maxBody of zero or less keeps MAX_BODY.
	if (request.maxBody > 0)
		transfer.maxBody = request.maxBody;
	libcurl().easy_setopt(curl, CURLOPT_URL, request.url.c_str());
	curl_slist* headers = nullptr;
	for (const std::string& header : request.headers)
		headers = libcurl().slist_append(headers, header.c_str());
	if (request.method == "POST")
	{
		// No "Expect: 100-continue" round trip before large bodies.
		headers = libcurl().slist_append(headers, "Expect:");
		// The size is given: bodies may hold zero bytes.
		libcurl().easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
		// curl does not copy this buffer; request is held by reference for the whole of perform,
		// so the body outlives the transfer.
		libcurl().easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
	}
	libcurl().easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
	// file: URLs may be fetched directly, but redirects may lead only to http or https.
	libcurl().easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,file");
	libcurl().easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
	libcurl().easy_setopt(curl, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
	libcurl().easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
	libcurl().easy_setopt(curl, CURLOPT_TIMEOUT, request.timeout > 0 ? request.timeout : TIMEOUT);
	// Stops curl from using signals for its timeouts, which matters because transfers run on
	// worker threads.
	libcurl().easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
	libcurl().easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
	libcurl().easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
	libcurl().easy_setopt(curl, CURLOPT_HEADERFUNCTION, collectHeader);
	libcurl().easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
	const CURLcode code = run(curl, transfer);
	// The status stays 0 when no response arrived.
	libcurl().easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
	const char* redirect = nullptr;
	if (libcurl().easy_getinfo(curl, CURLINFO_REDIRECT_URL, &redirect) == CURLE_OK && redirect)
		result.redirectUrl = redirect;
	libcurl().easy_cleanup(curl);
	libcurl().slist_free_all(headers);
	// Status errors apply only when a response came and curl itself succeeded.
	if (code != CURLE_OK)
		result.error = transfer.tooLarge ? "Body too large" : libcurl().easy_strerror(code);
	else if (result.status != 0 && (result.status < 200 || result.status > 299))
		result.error = "HTTP status " + std::to_string(result.status);
	result.ok = result.error.empty();
	// answered is true even for a non-2xx status, where ok is false.
	result.answered = code == CURLE_OK;
	if (code == CURLE_OK)
	{
		// Body and headers are handed over only for a completed transfer.
		result.body = std::move(transfer.body);
		result.headers = std::move(transfer.headers);
	}
	return result;
}

HttpFetch::HttpFetch(MainQueue& queue, const std::string& url, std::function<void(const HttpResult&)> done) :
	HttpFetch(queue, HttpRequest{url, "GET", "", {}, 0}, std::move(done))
{
}

HttpFetch::HttpFetch(MainQueue& queue, const HttpRequest& request, std::function<void(const HttpResult&)> done) :
	m_queue(queue),
	m_abort(false)
{
	// The request is captured by copy, so the caller's object need not outlive the fetch.
	m_worker = std::thread([this, request, done = std::move(done)] {
		HttpResult result = perform(request, &m_abort);
		// Once the destructor has set m_abort, the result is not posted.
		if (!m_abort)
			m_queue.post(this, [done, result = std::move(result)] { done(result); });
	});
}

HttpFetch::~HttpFetch()
{
	// Set before join, so a running transfer ends within one check interval instead of running to
	// its timeout.
	m_abort = true;
	m_worker.join();
	// Cancelled after join, so a result posted just before the abort never reaches done.
	m_queue.cancel(this);
}

HttpFetch::AbortAll::AbortAll()
{
	++s_abortAll;
}

HttpFetch::AbortAll::~AbortAll()
{
	--s_abortAll;
}

int HttpFetch::AbortAll::ended()
{
	// A running total of the transfers that any AbortAll has ended.
	return s_endedByAbortAll;
}

} // platform
