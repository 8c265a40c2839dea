/*
 * Tracks, for each parent name, which ad ids and which banners are assigned, in one process-wide
 * instance made on demand. Ads are recorded as sets of ids, so an id goes to a given parent only
 * once. Banners are kept per hook and released outside the lock, because their teardown comes back
 * to the assignment. The instance is replaced or dropped by first moving it out of its slot, so
 * anything reached while it is destroyed sees no instance rather than the dying one.
 */
#include <agent/ads/AnalyticsAdAssignment.h>
#include <agent/ads/AnalyticsAdView.h>

namespace {

std::mutex s_mutex;

// The process-wide instance. At exit it is released out of its place first, as recreateInstance
// does: its banners ask for the assignment as they go, and find none.
struct InstanceSlot
{
	std::shared_ptr<AnalyticsAdAssignment> instance;

	~InstanceSlot()
	{
		std::shared_ptr<AnalyticsAdAssignment> released = std::move(instance);
	}
};

InstanceSlot s_slot;
// All access goes through this reference into the slot, under s_mutex.
std::shared_ptr<AnalyticsAdAssignment>& s_instance = s_slot.instance;

} // namespace

std::shared_ptr<AnalyticsAdAssignment> AnalyticsAdAssignment::createInstance()
{
	std::lock_guard<std::mutex> lock(s_mutex);
	if (!s_instance)
		s_instance = std::make_shared<AnalyticsAdAssignment>();
	return s_instance;
}

std::shared_ptr<AnalyticsAdAssignment> AnalyticsAdAssignment::recreateInstance()
{
	std::shared_ptr<AnalyticsAdAssignment> released;
	{
		std::lock_guard<std::mutex> lock(s_mutex);
		// Released outside the lock: its banners may reach the assignment as they go.
		released = std::move(s_instance);
	}
	// Until createInstance below runs, instance() returns null.
	released.reset();
	return createInstance();
}

std::shared_ptr<AnalyticsAdAssignment> AnalyticsAdAssignment::instance()
{
	std::lock_guard<std::mutex> lock(s_mutex);
	return s_instance;
}

std::shared_ptr<AnalyticsAd> AnalyticsAdAssignment::assignAd(std::shared_ptr<AnalyticsAd> ad, const std::string& parentName)
{
	// With no parent name or no ad, the ad is passed back without being recorded.
	if (parentName.empty() || !ad)
		return ad;
	std::lock_guard<std::mutex> lock(m_mutex);
	// The first assignment of an id under a parent returns the ad; a second assignment of the same
	// id returns null.
	if (!m_adAssignmentMap[parentName].insert(ad->adId).second)
		return nullptr;
	return ad;
}

void AnalyticsAdAssignment::removeAd(const AnalyticsAd* ad, const std::string& parentName)
{
	if (parentName.empty() || !ad)
		return;
	std::lock_guard<std::mutex> lock(m_mutex);
	auto assigned = m_adAssignmentMap.find(parentName);
	if (assigned != m_adAssignmentMap.end())
		assigned->second.erase(ad->adId);
}

void AnalyticsAdAssignment::removeAdsOnParentName(const std::string& parentName)
{
	if (parentName.empty())
		return;
	std::lock_guard<std::mutex> lock(m_mutex);
	// Leaves an empty set under the name, making one if there was none.
	m_adAssignmentMap[parentName].clear();
}

void AnalyticsAdAssignment::assignBanner(std::shared_ptr<AnalyticsAdView> banner, const std::string& hook, const std::string& parentName)
{
	if (parentName.empty() || hook.empty())
		return;
	std::lock_guard<std::mutex> lock(m_mutex);
	// emplace keeps any banner already on this hook, and the new one is dropped.
	m_bannerAssignmentMap[parentName].emplace(hook, std::move(banner));
}

std::shared_ptr<AnalyticsAdView> AnalyticsAdAssignment::assignedBanner(const std::string& hook, const std::string& parentName) const
{
	std::lock_guard<std::mutex> lock(m_mutex);
	auto banners = m_bannerAssignmentMap.find(parentName);
	if (banners == m_bannerAssignmentMap.end())
		return nullptr;
	auto banner = banners->second.find(hook);
	return banner == banners->second.end() ? nullptr : banner->second;
}

void AnalyticsAdAssignment::unassignBanner(const std::string& hook, const std::string& parentName)
{
	std::shared_ptr<AnalyticsAdView> released;
	{
		std::lock_guard<std::mutex> lock(m_mutex);
		auto banners = m_bannerAssignmentMap.find(parentName);
		if (banners == m_bannerAssignmentMap.end())
			return;
		auto banner = banners->second.find(hook);
		if (banner == banners->second.end())
			return;
		// The banner's own teardown reaches this assignment: release it outside the lock.
		released = std::move(banner->second);
		// The map entry is removed under the lock, and the banner itself is freed when released
		// leaves scope at the return.
		banners->second.erase(banner);
	}
}
