#ifndef PLATFORM_VIEWS_ACTIVITYINDICATOR_H
#define PLATFORM_VIEWS_ACTIVITYINDICATOR_H

#include <platform/views/View.h>

namespace platform {

// A wheel of grey spokes that turns while something is under way. Shared like any view.
class ActivityIndicator : public View
{
public:
	// Steps of the wheel a second, and its spokes.
	static constexpr int STEPS_PER_SECOND = 12;
	static constexpr int SPOKES = 12;

	explicit ActivityIndicator(const Rect& frame = Rect());

	void startAnimating();
	void stopAnimating();
	bool isAnimating() const { return m_animating; }
	// A stopped wheel hides itself (the default) or stays still.
	void setHidesWhenStopped(bool hides);
	// The spoke that leads, 0 to SPOKES - 1.
	int step() const { return m_step; }

protected:
	void draw(Painter& painter) const override;
	bool drawsContent() const override { return true; }
	void tick(int64_t now) override;

private:
	bool m_animating = false;
	bool m_hidesWhenStopped = true;
	int m_step = 0;
};

} // platform

#endif
