/*
 * A spinner view that stays hidden until it is started. While animating it asks for ticks and
 * derives a step index from the clock, and it redraws only when that step changes. draw paints the
 * spokes, with the ones behind the leading spoke faded.
 */
#include <platform/views/ActivityIndicator.h>
#include "cairo/Painter.h"
#include <algorithm>
#include <cmath>

namespace platform {

ActivityIndicator::ActivityIndicator(const Rect& frame) :
	View(frame)
{
	setHidden(true);
}

void ActivityIndicator::startAnimating()
{
	m_animating = true;
	setWantsTicks(true);
	setHidden(false);
}

void ActivityIndicator::stopAnimating()
{
	m_animating = false;
	setWantsTicks(false);
	if (m_hidesWhenStopped)
		setHidden(true);
}

void ActivityIndicator::setHidesWhenStopped(bool hides)
{
	m_hidesWhenStopped = hides;
	if (hides && !m_animating)
		setHidden(true);
}

void ActivityIndicator::tick(int64_t now)
{
	// now is taken as microseconds: now * STEPS_PER_SECOND / 1000000 counts whole steps, and %
	// SPOKES wraps the count to a spoke.
	const int step = static_cast<int>((now * STEPS_PER_SECOND / 1000000) % SPOKES);
	if (step == m_step)
		return;
	m_step = step;
	setNeedsDisplay();
}

void ActivityIndicator::draw(Painter& painter) const
{
	const Point centre = bounds().centre();
	const float radius = std::min(frame().width, frame().height) / 2;
	const float pi = 3.14159265f;
	for (int spoke = 0; spoke < SPOKES; ++spoke)
	{
		// The leading spoke is darkest; those behind it fade.
		const int behind = (m_step - spoke + SPOKES) % SPOKES;
		// Angles start a quarter turn back, so spoke 0 lies on the vertical axis. Opacity is 1 for
		// the leading spoke and drops by 0.7 / SPOKES for each spoke behind it.
		const float angle = 2 * pi * spoke / SPOKES - pi / 2;
		const Point inner{centre.x + std::cos(angle) * radius * 0.45f, centre.y + std::sin(angle) * radius * 0.45f};
		const Point outer{centre.x + std::cos(angle) * radius * 0.9f, centre.y + std::sin(angle) * radius * 0.9f};
		painter.strokeLine(inner, outer, radius / 6, Color{0.35f, 0.35f, 0.35f, 1 - 0.7f * behind / SPOKES});
	}
}

} // platform
