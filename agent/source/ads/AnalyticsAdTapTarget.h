#ifndef AGENT_ADS_ANALYTICSADTAPTARGET_H
#define AGENT_ADS_ANALYTICSADTAPTARGET_H

#include <platform/views/View.h>
#include <memory>

class AnalyticsAdView;

// The drawn ad view: its elements are its subviews, and a finger lifted inside it is a tap on the
// ad view. Owned by the ad view, which it does not keep alive.
class AnalyticsAdTapTarget : public platform::View
{
public:
	explicit AnalyticsAdTapTarget(std::weak_ptr<AnalyticsAdView> adView) : m_adView(std::move(adView)) {}

	void touchEnded(platform::Point point) override;

private:
	std::weak_ptr<AnalyticsAdView> m_adView;
};

#endif
