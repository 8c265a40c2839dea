/*
 * The touch surface of a list, which takes every touch in its area itself. Drags are forwarded to
 * a handler in the superview's coordinates. A touch that never moves past TAP_SLACK is instead
 * replayed as a tap on the row where it landed, after the handler is told the touch was cancelled.
 */
#include <platform/views/ListView.h>
#include <cmath>

namespace platform {

ListView::ListView(const Rect& frame) :
	View(frame)
{
}

View* ListView::hitTest(Point point)
{
	// Any hit inside the list, a row's included, lands on the list itself, so rows never receive
	// touches directly.
	return View::hitTest(point) ? this : nullptr;
}

View* ListView::rowAt(Point point)
{
	View* hit = View::hitTest(point);
	// The base hit test finds the subview under the point; the list's own background is not a row.
	return hit == this ? nullptr : hit;
}

void ListView::report(TouchPhase phase, Point point)
{
	if (!m_handler)
		return;
	Point inSuperview;
	transformToSuperview().apply(point.x, point.y, inSuperview.x, inSuperview.y);
	// The handler may let go of the list.
	const TouchHandler handler = m_handler;
	handler(phase, inSuperview);
}

void ListView::touchBegan(Point point)
{
	m_landed = point;
	m_dragging = false;
	report(TouchPhase::Began, point);
}

void ListView::touchMoved(Point point)
{
	// Moves within TAP_SLACK of the landing point are held back; once one goes further, every
	// later move is reported.
	if (!m_dragging && std::hypot(point.x - m_landed.x, point.y - m_landed.y) <= TAP_SLACK)
		return;
	m_dragging = true;
	report(TouchPhase::Moved, point);
}

void ListView::touchEnded(Point point)
{
	if (m_dragging)
	{
		report(TouchPhase::Ended, point);
		return;
	}
	View* row = rowAt(m_landed);
	if (!row)
	{
		report(TouchPhase::Ended, point);
		return;
	}
	// Holding the row by shared pointer keeps it alive while the handler handles the cancel.
	const std::shared_ptr<View> tapped = row->shared_from_this();
	// The landing point is converted before the handler is told, so the tap lands where the finger
	// did.
	const AffineTransform toScreen = transformToScreen();
	Point onScreen;
	toScreen.apply(m_landed.x, m_landed.y, onScreen.x, onScreen.y);
	report(TouchPhase::Cancelled, point);
	const Point inRow = tapped->convertFromScreen(onScreen);
	tapped->touchBegan(inRow);
	tapped->touchEnded(inRow);
}

void ListView::touchCancelled()
{
	report(TouchPhase::Cancelled, m_landed);
}

} // platform
