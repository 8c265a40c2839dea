#ifndef PLATFORM_VIEWS_RECT_H
#define PLATFORM_VIEWS_RECT_H

#include <platform/AffineTransform.h>

namespace platform {

// A point of a view or the screen, in points (one point is one pixel here); a plain value.
struct Point
{
	float x = 0, y = 0;
};

// A size in points; a plain value.
struct Size
{
	float width = 0, height = 0;
};

// An axis-aligned rectangle: origin (top left) and size in points; a plain value. A rectangle of
// no width or no height is empty.
struct Rect
{
	float x = 0, y = 0, width = 0, height = 0;

	float maxX() const { return x + width; }
	float maxY() const { return y + height; }
	Point centre() const { return {x + width / 2, y + height / 2}; }
	bool isEmpty() const { return !(width > 0 && height > 0); }
	bool contains(Point p) const { return p.x >= x && p.y >= y && p.x < maxX() && p.y < maxY(); }
	// The smallest rectangle holding both; an empty one adds nothing.
	Rect united(const Rect& o) const;
	// The part both share, empty when none.
	Rect intersected(const Rect& o) const;
	// The smallest rectangle holding this one's four corners mapped by the transform.
	Rect applying(const AffineTransform& t) const;
	// The smallest rectangle of whole points that holds this one, edges within a thousandth of a
	// point of a whole one taken as on it.
	Rect integral() const;
	bool operator==(const Rect& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
	bool operator!=(const Rect& o) const { return !(*this == o); }
};

} // platform

#endif
