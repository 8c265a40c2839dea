/*
 * Keeps the windows in a list ordered by level, lowest first, and drives them. advance moves
 * animations and ticks, then runs the completions of finished groups. touch sends each finger to
 * the view it hit when it began. invalidate gathers one dirty rectangle in whole points, and paint
 * redraws only that area into the screen's own ARGB pixel buffer, window by window. A view reaches
 * the screen only through its root's setScreenOfWindow, which addWindow sets and removeWindow
 * clears.
 */
#include <platform/views/Screen.h>
#include <platform/views/View.h>
#include "cairo/Painter.h"
#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// The application's window: views in it take touches, the window itself passes them on.
class MainWindow : public View
{
public:
	using View::View;
	View* hitTest(Point point) override
	{
		View* hit = View::hitTest(point);
		// The window itself comes back only when no subview took the point, so the touch falls
		// through to the windows below.
		return hit == this ? nullptr : hit;
	}
};

bool invertible(const AffineTransform& t)
{
	const float determinant = t.a * t.d - t.b * t.c;
	// A zero or non-finite determinant means the view is squashed flat, so paintView skips it
	// along with everything under it.
	return determinant != 0 && std::isfinite(determinant);
}

// Calls the visitor on the view and on every view below it, parents first. The visitor may change
// the tree: each level is walked over a copy.
template <class Visitor>
void visitTree(const std::shared_ptr<View>& view, const Visitor& visitor)
{
	visitor(*view);
	const std::vector<std::shared_ptr<View>> subviews = view->subviews();
	for (const auto& subview : subviews)
		visitTree(subview, visitor);
}

} // namespace

Screen::Screen(int width, int height) :
	m_width(width),
	m_height(height),
	m_mainWindow(std::make_shared<MainWindow>(Rect{0, 0, static_cast<float>(width), static_cast<float>(height)})),
	m_rotation(0, width, height)
{
	addWindow(m_mainWindow, NORMAL_LEVEL);
}

Screen::~Screen()
{
	for (const Window& window : m_windows)
		window.view->setScreenOfWindow(nullptr);
}

void Screen::addWindow(const std::shared_ptr<View>& window, float level)
{
	// A null view, or one that is already another view's subview, cannot become a window.
	if (!window || window->superview())
		return;
	// A window that is already listed moves to its new level instead of appearing twice.
	removeWindow(*window);
	// Inserting before the first window of a higher level keeps the list sorted and puts the new
	// window above others of the same level.
	const auto above = std::find_if(m_windows.begin(), m_windows.end(), [level](const Window& w) { return w.level > level; });
	m_windows.insert(above, Window{window, level});
	window->setScreenOfWindow(this);
	invalidate(window->screenBoundingBox());
}

void Screen::removeWindow(const View& window)
{
	const auto found = std::find_if(m_windows.begin(), m_windows.end(), [&window](const Window& w) { return w.view.get() == &window; });
	if (found == m_windows.end())
		return;
	// This copy keeps the view alive after erase drops the list's reference, so setScreenOfWindow
	// can still be called on it.
	const std::shared_ptr<View> removed = found->view;
	// The area it covered is marked for repaint while the view is still listed.
	invalidate(removed->screenBoundingBox());
	m_windows.erase(found);
	removed->setScreenOfWindow(nullptr);
}

Rect Screen::interfaceBounds() const
{
	const float width = static_cast<float>(m_rotation.screenWidth());
	const float height = static_cast<float>(m_rotation.screenHeight());
	// The interface is centred on the screen. For example, a 480 by 320 screen with an interface
	// 320 wide and 480 high gives an origin of (80, -80).
	return {(m_width - width) / 2, (m_height - height) / 2, width, height};
}

AffineTransform Screen::interfaceTransform() const
{
	float ox = 0, oy = 0, xx = 0, xy = 0, yx = 0, yy = 0;
	m_rotation.toView(0, 0, ox, oy);
	m_rotation.toView(1, 0, xx, xy);
	m_rotation.toView(0, 1, yx, yy);
	// The rotation's images of the unit axes, less its image of the origin, give the linear part;
	// the translation is left at zero.
	return AffineTransform(xx - ox, xy - oy, yx - ox, yy - oy, 0, 0);
}

void Screen::setInterfaceRotation(const DisplayRotation& rotation)
{
	m_rotation = rotation;
}

void Screen::advance(int64_t now)
{
	// Walking a copy lets visitors and completions add or remove windows safely during the walk.
	const std::vector<Window> windows = m_windows;
	// Where the animations showed the views until now, then where they show them now.
	for (const Window& window : windows)
		visitTree(window.view, [](View& view) { if (view.animating()) view.invalidate(); });
	// now is set before advancing, so views that read the screen's time while advancing see the
	// new value.
	m_now = now;
	for (const Window& window : windows)
		visitTree(window.view, [now](View& view) {
			view.advanceAnimations(now);
			if (view.m_wantsTicks)
				view.tick(now);
		});
	// A completion may start animations whose completions come at a later refresh.
	std::vector<std::function<void()>> completions;
	// Completions queued while these run are held in the emptied list and wait for the next
	// advance.
	completions.swap(m_completions);
	for (auto& completion : completions)
		completion();
}

void Screen::animationGroupEnded(std::function<void()> completion)
{
	m_completions.push_back(std::move(completion));
}

bool Screen::touch(TouchPhase phase, std::uintptr_t finger, Point point)
{
	if (phase == TouchPhase::Began)
	{
		// A new Began for a finger that is already tracked replaces its old target.
		m_fingers.erase(finger);
		// Windows are tried from the top down, and the point is first brought into each window's
		// own coordinates.
		for (auto window = m_windows.rbegin(); window != m_windows.rend(); ++window)
		{
			const std::shared_ptr<View> root = window->view;
			Point inside;
			root->transformToSuperview().inverted().apply(point.x, point.y, inside.x, inside.y);
			View* hit = root->hitTest(inside);
			if (!hit)
				continue;
			const std::shared_ptr<View> taker = hit->shared_from_this();
			// The map holds only a weak reference. A view freed in the middle of a gesture gets no
			// more calls, but its finger's events still count as handled.
			m_fingers[finger] = taker;
			taker->touchBegan(taker->convertFromScreen(point));
			return true;
		}
		return false;
	}
	const auto found = m_fingers.find(finger);
	if (found == m_fingers.end())
		return false;
	const std::shared_ptr<View> taker = found->second.lock();
	// Moved keeps the finger tracked; Ended and Cancelled stop tracking it, even when its view is
	// gone.
	if (phase != TouchPhase::Moved)
		m_fingers.erase(found);
	if (!taker)
		return true;
	const Point inside = taker->convertFromScreen(point);
	if (phase == TouchPhase::Moved)
		taker->touchMoved(inside);
	else if (phase == TouchPhase::Ended)
		taker->touchEnded(inside);
	else
		taker->touchCancelled();
	return true;
}

bool Screen::showsAnything(const View& view)
{
	if (view.hidden() || view.presentationAlpha() <= 0)
		return false;
	if (view.backgroundColor().alpha > 0 || view.drawsContent())
		return true;
	// A view with nothing of its own shows something only if one of its subviews does, checked all
	// the way down.
	return std::any_of(view.subviews().begin(), view.subviews().end(), [](const auto& subview) { return showsAnything(*subview); });
}

bool Screen::visible() const
{
	return std::any_of(m_windows.begin(), m_windows.end(), [](const Window& window) { return showsAnything(*window.view); });
}

Rect Screen::contentBounds() const
{
	Rect content;
	// shown: the part of the screen where the views above let this one show.
	std::function<void(const View&, const AffineTransform&, const Rect&)> add = [&](const View& view, const AffineTransform& toParent,
		const Rect& shown) {
		if (view.hidden() || view.presentationAlpha() <= 0)
			return;
		// transformToSuperview maps into the parent, and toParent carries that on to the screen.
		const AffineTransform toScreen = view.transformToSuperview().then(toParent);
		const Rect box = view.bounds().applying(toScreen).intersected(shown);
		if (view.backgroundColor().alpha > 0 || view.drawsContent())
			content = content.united(box);
		for (const auto& subview : view.subviews())
			add(*subview, toScreen, view.clipsToBounds() ? box : shown);
	};
	for (const Window& window : m_windows)
		add(*window.view, AffineTransform(), bounds());
	// The result is rounded out to whole points and kept inside the screen.
	return content.integral().intersected(bounds());
}

void Screen::invalidate(const Rect& area)
{
	// All dirty areas merge into one bounding rectangle, so two small changes far apart repaint
	// everything between them.
	m_dirty = m_dirty.united(area.integral().intersected(bounds()));
}

Rect Screen::paint()
{
	const Rect area = m_dirty;
	m_dirty = Rect();
	if (area.isEmpty())
		return area;
	// The pixel buffer is allocated on the first paint that has something to draw.
	if (m_pixels.empty())
		m_pixels.resize(static_cast<size_t>(stride()) * m_height);
	Painter painter(m_pixels.data(), m_width, m_height, stride());
	// The clip comes first, so the clear and every view touch only the dirty area.
	painter.clip(area);
	painter.clear(area);
	for (const Window& window : m_windows)
		paintView(painter, *window.view, AffineTransform(), area);
	return area;
}

void Screen::paintView(Painter& painter, const View& view, const AffineTransform& toParent, const Rect& area) const
{
	const float alpha = view.presentationAlpha();
	if (view.hidden() || alpha <= 0)
		return;
	const AffineTransform toScreen = view.transformToSuperview().then(toParent);
	// The subtree box is in the parent's coordinates, and toParent takes it to the screen; a
	// subtree that misses the dirty area is skipped whole.
	if (!invertible(toScreen) || view.subtreeBox().applying(toParent).intersected(area).isEmpty())
		return;
	painter.save();
	painter.setTransform(toScreen);
	const bool faded = alpha < 1;
	// A faded view is drawn into a group and laid down once at its alpha, so its overlapping
	// subviews do not show through one another.
	if (faded)
		painter.beginGroup();
	if (view.backgroundColor().alpha > 0)
		painter.fillRect(view.bounds(), view.backgroundColor());
	view.draw(painter);
	// The clip is set after the view's own drawing, so only its subviews are cut to its bounds.
	if (view.clipsToBounds())
		painter.clip(view.bounds());
	for (const auto& subview : view.subviews())
		paintView(painter, *subview, toScreen, area);
	if (faded)
		painter.endGroup(alpha);
	// This undoes the view's transform and clip before the next sibling is drawn.
	painter.restore();
}

} // platform
