/*
 * Provides small helpers for the analytics agent: swallowing exceptions, testing orientation names
 * without regard to case, giving fixed canvas bounds, clamping frames, parsing strict decimals and
 * percent-escaping text.
 */
#include <agent/AnalyticsUtil.h>
#include <agent/ads/AnalyticsAdView.h>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

std::atomic<bool> s_showErrorInLog{false};

} // namespace

// Receives every exception that catchAll catches, and here does nothing with it.
void AnalyticsUtil::handleException(std::exception_ptr)
{
}

void AnalyticsUtil::catchAll(const std::function<void()>& work)
{
	try
	{
		// An exception of any type stops here and goes to handleException, so none reach the
		// caller.
		work();
	}
	catch (...)
	{
		handleException(std::current_exception());
	}
}

bool AnalyticsUtil::equalIgnoringCase(const std::string& text, const char* name)
{
	// Lengths are compared first, so "landscapeRightX" does not match "landscapeRight".
	return text.size() == std::strlen(name) && strcasecmp(text.c_str(), name) == 0;
}

void AnalyticsUtil::setShowErrorInLogEnabled(bool enabled)
{
	s_showErrorInLog = enabled;
}

bool AnalyticsUtil::showErrorInLogEnabled()
{
	return s_showErrorInLog;
}

AnalyticsRect AnalyticsUtil::screenBounds(const std::string& orientation)
{
	// Any orientation other than the two landscape names, including the empty one, gets portrait
	// bounds.
	return canvasInLandscape(orientation) ? AnalyticsRect{0, 0, 480, 320} : AnalyticsRect{0, 0, 320, 480};
}

AnalyticsRect AnalyticsUtil::shownFrame(const AnalyticsRect& frame)
{
	auto within = [](float value, float low) { return std::clamp(value, low, MAX_SHOWN_EXTENT); };
	// Position is kept within ±MAX_SHOWN_EXTENT and size within 0 to MAX_SHOWN_EXTENT, so a
	// negative width becomes 0.
	return {within(frame.x, -MAX_SHOWN_EXTENT), within(frame.y, -MAX_SHOWN_EXTENT), within(frame.width, 0), within(frame.height, 0)};
}

bool AnalyticsUtil::canvasInLandscape(const std::string& orientation)
{
	return canvasInLandscapeRight(orientation) || canvasInLandscapeLeft(orientation);
}

bool AnalyticsUtil::canvasInLandscapeRight(const std::string& orientation)
{
	return equalIgnoringCase(orientation, "landscapeRight");
}

bool AnalyticsUtil::canvasInLandscapeLeft(const std::string& orientation)
{
	return equalIgnoringCase(orientation, "landscapeLeft");
}

void AnalyticsUtil::removeViewFromSuperview(AnalyticsAdView* view)
{
	if (view)
		view->removeFromSuperview();
}

std::optional<double> AnalyticsUtil::convertStrToNum(const std::string& text)
{
	// Plain decimal notation only: an optional sign, digits and at most one point.
	size_t at = text[0] == '-' || text[0] == '+' ? 1 : 0;
	bool digits = false, point = false;
	for (; at < text.size(); ++at)
	{
		if (std::isdigit(static_cast<unsigned char>(text[at])))
			digits = true;
		else if (text[at] == '.' && !point)
			point = true;
		else
			return std::nullopt;
	}
	// At least one digit is required: "", "+" and "." give none, and "1e3" was already refused
	// above.
	if (!digits)
		return std::nullopt;
	// Reached only after the checks pass: "-1.5" gives -1.5.
	return std::strtod(text.c_str(), nullptr);
}

std::string AnalyticsUtil::percentEscape(const std::string& text)
{
	static const char digits[] = "0123456789ABCDEF";
	std::string escaped;
	for (unsigned char c : text)
	{
		// Letters, digits and - . _ ~ pass through unchanged. Every other byte, including each
		// byte of a multibyte character, becomes %XX in upper-case hex: a space is 0x20, so it
		// becomes "%20".
		if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~')
			escaped += static_cast<char>(c);
		else
		{
			escaped += '%';
			escaped += digits[c >> 4];
			escaped += digits[c & 0xF];
		}
	}
	return escaped;
}
