#ifndef PLATFORM_VIEWS_LISTVIEW_H
#define PLATFORM_VIEWS_LISTVIEW_H

#include <platform/Touch.h>
#include <platform/views/View.h>
#include <functional>

namespace platform {

// A list of rows that the user drags and taps. It takes every finger that lands on it: a finger
// that moves is a drag, and each of its events reaches the owner's handler, which moves the list;
// a finger lifted near where it landed is a tap on the row under it, or on the list itself where
// no row takes touches. Shared like any view; the handler is the owner's.
class ListView : public View
{
public:
	// How far a finger may move, in points, and still tap.
	static constexpr float TAP_SLACK = 10;

	// A finger's event at a point of the list's superview, where the list moves: Began when it
	// lands, Moved once it has left the slack, then Ended, or Cancelled when a row took it as a tap.
	using TouchHandler = std::function<void(TouchPhase phase, Point point)>;

	explicit ListView(const Rect& frame = Rect());

	void setTouchHandler(TouchHandler handler) { m_handler = std::move(handler); }

	View* hitTest(Point point) override;
	void touchBegan(Point point) override;
	void touchMoved(Point point) override;
	void touchEnded(Point point) override;
	void touchCancelled() override;

private:
	// The deepest row under a point of the list that takes touches; null when none does.
	View* rowAt(Point point);
	void report(TouchPhase phase, Point point);

	TouchHandler m_handler;
	Point m_landed;
	bool m_dragging = false;
};

} // platform

#endif
