/*
 * Geometry on rectangles: union and overlap that treat empty rectangles as nothing, the upright
 * box round a transformed rectangle, and rounding outward to whole points.
 */
#include <platform/views/Rect.h>
#include <algorithm>
#include <cmath>

namespace platform {

Rect Rect::united(const Rect& o) const
{
	// An empty rectangle adds nothing, so uniting with one returns the other unchanged, wherever
	// its origin lies.
	if (o.isEmpty())
		return *this;
	if (isEmpty())
		return o;
	const float left = std::min(x, o.x), top = std::min(y, o.y);
	return {left, top, std::max(maxX(), o.maxX()) - left, std::max(maxY(), o.maxY()) - top};
}

Rect Rect::intersected(const Rect& o) const
{
	const float left = std::max(x, o.x), top = std::max(y, o.y);
	const float right = std::min(maxX(), o.maxX()), bottom = std::min(maxY(), o.maxY());
	// Rectangles that only touch or lie apart give the empty rectangle, never one of negative
	// size.
	if (!(right > left && bottom > top))
		return {};
	return {left, top, right - left, bottom - top};
}

Rect Rect::applying(const AffineTransform& t) const
{
	const Point corners[4] = {{x, y}, {maxX(), y}, {x, maxY()}, {maxX(), maxY()}};
	// The first corner seeds all four extremes, and the later corners only widen them.
	float left = 0, top = 0, right = 0, bottom = 0;
	for (int i = 0; i < 4; ++i)
	{
		float px = 0, py = 0;
		t.apply(corners[i].x, corners[i].y, px, py);
		left = i ? std::min(left, px) : px;
		right = i ? std::max(right, px) : px;
		top = i ? std::min(top, py) : py;
		bottom = i ? std::max(bottom, py) : py;
	}
	return {left, top, right - left, bottom - top};
}

Rect Rect::integral() const
{
	if (isEmpty())
		return {};
	// Edges turned by a quarter in single precision land a hair beside the whole point they mean.
	const float slack = 1e-3f;
	const float left = std::floor(x + slack), top = std::floor(y + slack);
	// Edges move outward to whole points. For example, x 10.4 with width 5 gives left 10 and right
	// ceil(15.4) = 16, so width 6.
	return {left, top, std::ceil(maxX() - slack) - left, std::ceil(maxY() - slack) - top};
}

} // platform
