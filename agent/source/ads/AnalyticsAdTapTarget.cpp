/*
 * Reports a lifted finger to its ad view as one tap when inside its bounds and zero when outside.
 */
#include "AnalyticsAdTapTarget.h"
#include <agent/ads/AnalyticsAdView.h>

void AnalyticsAdTapTarget::touchEnded(platform::Point point)
{
	if (std::shared_ptr<AnalyticsAdView> adView = m_adView.lock())
		adView->touchesEnded(bounds().contains(point) ? 1 : 0);
}
