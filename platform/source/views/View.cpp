/*
 * A node in a view tree that owns its subviews through shared pointers and keeps a raw pointer to
 * its parent. Each setter marks the covered screen area dirty. Frame and alpha changes made inside
 * ViewAnimation::animate record where the view was shown and ease toward the new value, read back
 * against the screen's clock. Every running animation is counted in its group; when the group's
 * last one finishes, its completion goes to the screen, or runs at once when the view is
 * off-screen. A view reaches its screen only through its root.
 */
#include <platform/views/View.h>
#include <platform/views/Screen.h>
#include "ViewAnimationGroup.h"
#include <algorithm>

namespace platform {

namespace {

float eased(float progress)
{
	// A smoothstep ease: 0.5 stays 0.5, and 0.25 becomes 0.0625 * 2.5 = 0.15625.
	return progress * progress * (3 - 2 * progress);
}

float between(float from, float to, float progress)
{
	return from + (to - from) * progress;
}

Rect between(const Rect& from, const Rect& to, float progress)
{
	return {between(from.x, to.x, progress), between(from.y, to.y, progress), between(from.width, to.width, progress),
		between(from.height, to.height, progress)};
}

} // namespace

View::View(const Rect& frame) :
	m_frame(frame)
{
}

View::~View()
{
	// Children left behind have their raw parent pointer cleared, so they never reach the freed
	// parent.
	for (const auto& subview : m_subviews)
		subview->m_superview = nullptr;
}

void View::setFrame(const Rect& frame)
{
	// An equal frame still goes through while an animation runs, so the animation ends or restarts
	// from where the view shows now.
	if (frame == m_frame && !m_frameAnimation.group)
		return;
	// Invalidating before and after the change repaints both the old area and the new one.
	invalidate();
	// This is read before m_frame changes, because the presentation frame interpolates toward
	// m_frame.
	const Rect shown = presentationFrame();
	m_frame = frame;
	animateFrom(m_frameAnimation, shown);
	invalidate();
}

void View::setTransform(const AffineTransform& transform)
{
	if (transform == m_transform)
		return;
	invalidate();
	m_transform = transform;
	invalidate();
}

void View::setAlpha(float alpha)
{
	alpha = std::clamp(alpha, 0.0f, 1.0f);
	if (alpha == m_alpha && !m_alphaAnimation.group)
		return;
	const float shown = presentationAlpha();
	m_alpha = alpha;
	animateFrom(m_alphaAnimation, shown);
	invalidate();
}

void View::setHidden(bool hidden)
{
	if (hidden == m_hidden)
		return;
	m_hidden = hidden;
	invalidate();
}

void View::setBackgroundColor(const Color& color)
{
	if (color == m_backgroundColor)
		return;
	m_backgroundColor = color;
	invalidate();
}

void View::setClipsToBounds(bool clips)
{
	if (clips == m_clipsToBounds)
		return;
	invalidate();
	m_clipsToBounds = clips;
	invalidate();
}

void View::addSubview(const std::shared_ptr<View>& view)
{
	if (!view || view.get() == this)
		return;
	// The copy keeps the view alive, and the argument usable, if the argument is the entry that
	// removeFromSuperview erases from the old parent's list.
	const std::shared_ptr<View> keep = view;
	view->removeFromSuperview();
	m_subviews.push_back(view);
	view->m_superview = this;
	view->invalidate();
}

void View::removeFromSuperview()
{
	if (!m_superview)
		return;
	invalidate();
	// Ending the animations on removal keeps their group's completion from waiting on a detached
	// view.
	finish(m_alphaAnimation);
	finish(m_frameAnimation);
	// std::remove needs a shared_ptr to compare against, and this one also keeps the view alive
	// through the erase.
	const std::shared_ptr<View> keep = shared_from_this();
	auto& siblings = m_superview->m_subviews;
	siblings.erase(std::remove(siblings.begin(), siblings.end(), keep), siblings.end());
	m_superview = nullptr;
}

Screen* View::screen() const
{
	const View* view = this;
	while (view->m_superview)
		view = view->m_superview;
	// Only the root's m_screen is ever set.
	return view->m_screen;
}

template <class T>
T View::presented(const Animation<T>& animation, const T& target) const
{
	const Screen* shownOn = screen();
	if (!animation.group || !shownOn || animation.duration <= 0)
		return target;
	// For example, a duration of 200000 with 50000 elapsed gives progress 0.25, which eases to
	// 0.15625 of the way.
	const float progress = std::clamp(static_cast<float>(shownOn->now() - animation.start) / animation.duration, 0.0f, 1.0f);
	return between(animation.from, target, eased(progress));
}

float View::presentationAlpha() const
{
	return presented(m_alphaAnimation, m_alpha);
}

Rect View::presentationFrame() const
{
	return presented(m_frameAnimation, m_frame);
}

AffineTransform View::transformToSuperview() const
{
	const Rect frame = presentationFrame();
	// The transform acts about the frame's centre, so a scale or rotation leaves the centre in
	// place.
	return AffineTransform::makeTranslation(-frame.width / 2, -frame.height / 2)
		.then(m_transform)
		.then(AffineTransform::makeTranslation(frame.x + frame.width / 2, frame.y + frame.height / 2));
}

AffineTransform View::transformToScreen() const
{
	AffineTransform toScreen = transformToSuperview();
	// Each ancestor's mapping is added in turn on the way up to the root.
	for (const View* view = m_superview; view; view = view->m_superview)
		toScreen = toScreen.then(view->transformToSuperview());
	return toScreen;
}

Point View::convertFromScreen(Point screenPoint) const
{
	Point point;
	transformToScreen().inverted().apply(screenPoint.x, screenPoint.y, point.x, point.y);
	return point;
}

Rect View::subtreeBox() const
{
	Rect box = bounds();
	// A non-clipping view grows its box to take in its subviews' boxes; a clipping view covers
	// only its own bounds.
	if (!m_clipsToBounds)
		for (const auto& subview : m_subviews)
			box = box.united(subview->subtreeBox());
	return box.applying(transformToSuperview());
}

Rect View::screenBoundingBox() const
{
	const Rect box = subtreeBox();
	// A root's own transform already maps to the screen.
	return m_superview ? box.applying(m_superview->transformToScreen()) : box;
}

View* View::hitTest(Point point)
{
	// Views that are all but transparent take no touches, and subviews are tried from the topmost
	// down.
	if (m_hidden || presentationAlpha() < 0.01f || !m_userInteractionEnabled || !bounds().contains(point))
		return nullptr;
	for (auto subview = m_subviews.rbegin(); subview != m_subviews.rend(); ++subview)
	{
		Point inside;
		(*subview)->transformToSuperview().inverted().apply(point.x, point.y, inside.x, inside.y);
		if (View* hit = (*subview)->hitTest(inside))
			return hit;
	}
	return this;
}

void View::setNeedsDisplay()
{
	invalidate();
}

void View::setWantsTicks(bool wants)
{
	m_wantsTicks = wants;
}

void View::invalidate()
{
	if (Screen* shownOn = screen())
		shownOn->invalidate(screenBoundingBox());
}

void View::setScreenOfWindow(Screen* screen)
{
	if (!screen)
	{
		finish(m_alphaAnimation);
		finish(m_frameAnimation);
	}
	m_screen = screen;
}

bool View::animating() const
{
	return m_alphaAnimation.group || m_frameAnimation.group;
}

void View::advanceAnimations(int64_t now)
{
	if (!animating())
		return;
	// Invalidating before finishing makes sure the area the animation showed is repainted.
	invalidate();
	finishIfOver(m_alphaAnimation, now);
	finishIfOver(m_frameAnimation, now);
}

template <class T>
void View::finishIfOver(Animation<T>& animation, int64_t now)
{
	if (animation.group && now - animation.start >= animation.duration)
		finish(animation);
}

template <class T>
void View::animateFrom(Animation<T>& animation, const T& shown)
{
	// A new change first ends the property's running animation and counts it off its group.
	finish(animation);
	ViewAnimationSetup* setup = ViewAnimationSetup::current;
	Screen* shownOn = screen();
	if (!setup || !shownOn || setup->seconds <= 0)
		return;
	animation.from = shown;
	animation.start = shownOn->now();
	// Seconds become microseconds, the unit used by now and start.
	animation.duration = static_cast<int64_t>(setup->seconds * 1e6);
	animation.group = setup->group;
	// Each animation that starts adds one to its group's count, and finish takes it off again.
	++animation.group->running;
}

template <class T>
void View::finish(Animation<T>& animation)
{
	if (!animation.group)
		return;
	// Moving the group out frees the animation before any completion runs, so that completion may
	// start a new animation on this property.
	const std::shared_ptr<ViewAnimationGroup> group = std::move(animation.group);
	animation.group.reset();
	// Replaced within the changes that started it: the setup itself judges the end.
	const bool settingUp = ViewAnimationSetup::current && ViewAnimationSetup::current->group == group;
	// The completion runs only when this was the group's last running animation, the group has a
	// completion, and the group is not still being set up.
	if (--group->running > 0 || !group->completion || settingUp)
		return;
	std::function<void()> completion = std::move(group->completion);
	group->completion = nullptr;
	// On a screen the completion waits until the end of the current advance; off-screen it runs at
	// once.
	if (Screen* shownOn = screen())
		shownOn->animationGroupEnded(std::move(completion));
	else
		completion();
}

} // platform
