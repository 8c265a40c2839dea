#ifndef PLATFORM_VIEWS_VIEW_H
#define PLATFORM_VIEWS_VIEW_H

#include <platform/AffineTransform.h>
#include <platform/views/Color.h>
#include <platform/views/Rect.h>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class Painter;
class Screen;
struct ViewAnimationGroup;

// A rectangle of the screen drawn over the game: its background, its own content and its
// subviews, faded by its alpha and turned by its transform about its centre; it may take touches.
// Shared: a superview (or the screen, for a window) holds its subviews, and whoever made a view may
// keep it too; the link up to the superview does not own. Main thread only.
class View : public std::enable_shared_from_this<View>
{
public:
	explicit View(const Rect& frame = Rect());
	virtual ~View();
	View(const View&) = delete;
	View& operator=(const View&) = delete;

	// Origin and size in the superview's points, before the transform.
	const Rect& frame() const { return m_frame; }
	virtual void setFrame(const Rect& frame);
	Rect bounds() const { return {0, 0, m_frame.width, m_frame.height}; }
	const AffineTransform& transform() const { return m_transform; }
	void setTransform(const AffineTransform& transform);
	float alpha() const { return m_alpha; }
	void setAlpha(float alpha);
	bool hidden() const { return m_hidden; }
	void setHidden(bool hidden);
	const Color& backgroundColor() const { return m_backgroundColor; }
	void setBackgroundColor(const Color& color);
	bool userInteractionEnabled() const { return m_userInteractionEnabled; }
	void setUserInteractionEnabled(bool enabled) { m_userInteractionEnabled = enabled; }
	// Whether the subviews show only within the view's bounds; they show whole by default.
	bool clipsToBounds() const { return m_clipsToBounds; }
	void setClipsToBounds(bool clips);

	// Adds the view on top of the subviews, taking it from its earlier superview.
	void addSubview(const std::shared_ptr<View>& view);
	void removeFromSuperview();
	View* superview() const { return m_superview; }
	const std::vector<std::shared_ptr<View>>& subviews() const { return m_subviews; }
	// The screen whose window holds this view; null while it is on none.
	Screen* screen() const;

	// What is shown now: the model values, or the way to them while an animation runs.
	float presentationAlpha() const;
	Rect presentationFrame() const;
	// Maps the view's own points to the superview's as shown now.
	AffineTransform transformToSuperview() const;
	// Maps the view's own points to the screen's as shown now.
	AffineTransform transformToScreen() const;
	Point convertFromScreen(Point screenPoint) const;
	// The screen's points covered by this view and its subviews as shown now.
	Rect screenBoundingBox() const;

	// The deepest view under a point of this view's own coordinates that takes touches: visible,
	// interacting, and holding the point; null when none.
	virtual View* hitTest(Point point);
	// A finger that began on this view, at points of its own coordinates as shown now.
	virtual void touchBegan(Point) {}
	virtual void touchMoved(Point) {}
	virtual void touchEnded(Point) {}
	virtual void touchCancelled() {}

	// The view's content changed: it is drawn again.
	void setNeedsDisplay();

protected:
	// Draws the content over the background, in the view's own points.
	virtual void draw(Painter&) const {}
	// Whether draw paints anything; a view that paints nothing and has a clear background shows
	// nothing of its own.
	virtual bool drawsContent() const { return false; }
	// A view that changes with time is told the screen's time (microseconds) at each display
	// refresh while it asked for ticks.
	virtual void tick(int64_t) {}
	void setWantsTicks(bool wants);

private:
	friend class Screen;
	friend class ViewAnimation;

	template <class T>
	struct Animation
	{
		T from{};
		int64_t start = 0;
		int64_t duration = 0;
		std::shared_ptr<ViewAnimationGroup> group;
	};

	// The view's own subtree box in its superview's coordinates, as shown now.
	Rect subtreeBox() const;
	void invalidate();
	void setScreenOfWindow(Screen* screen);
	bool animating() const;
	// Draws again where the animations move the view, and ends those over by now.
	void advanceAnimations(int64_t now);
	template <class T>
	void animateFrom(Animation<T>& animation, const T& shown);
	template <class T>
	void finish(Animation<T>& animation);
	template <class T>
	void finishIfOver(Animation<T>& animation, int64_t now);
	// The value an animation shows now on its way to target.
	template <class T>
	T presented(const Animation<T>& animation, const T& target) const;

	Rect m_frame;
	AffineTransform m_transform;
	float m_alpha = 1;
	bool m_hidden = false;
	Color m_backgroundColor;
	bool m_userInteractionEnabled = true;
	bool m_clipsToBounds = false;
	bool m_wantsTicks = false;
	View* m_superview = nullptr;
	// Set on a window only.
	Screen* m_screen = nullptr;
	std::vector<std::shared_ptr<View>> m_subviews;
	Animation<float> m_alphaAnimation;
	Animation<Rect> m_frameAnimation;
};

} // platform

#endif
