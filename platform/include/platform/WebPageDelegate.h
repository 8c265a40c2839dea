#ifndef PLATFORM_WEBPAGEDELEGATE_H
#define PLATFORM_WEBPAGEDELEGATE_H

#include <string>

namespace platform {

// What started a navigation.
enum class WebNavigationType
{
	LinkClicked,
	FormSubmitted,
	BackForward,
	Reload,
	FormResubmitted,
	Other,
};

// Hears what a web page does; implemented by the page's owner, which keeps it alive as long as the
// page. Every call comes on the main thread from inside WebPage::pump(), never after the page is
// destroyed; a call may destroy the page.
class WebPageDelegate
{
public:
	virtual ~WebPageDelegate() = default;

	// Whether the page may go to url; false refuses it and nothing is loaded.
	virtual bool shouldStartLoad(const std::string& url, WebNavigationType type) = 0;
	virtual void didStartLoad() {}
	// Once per load that completed.
	virtual void didFinishLoad() = 0;
	// Once per load that failed, with the reason in the engine's words; no finish follows it.
	virtual void didFailLoad(const std::string& reason) = 0;
	// WebPage::frame() holds a new picture of the page.
	virtual void frameChanged() {}
};

} // platform

#endif
