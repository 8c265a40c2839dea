#ifndef PLATFORM_VIEWS_PAINTER_H
#define PLATFORM_VIEWS_PAINTER_H

#include <platform/AffineTransform.h>
#include <platform/views/Color.h>
#include <platform/views/Rect.h>
#include <cstdint>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace platform {

class TextLayout;

// Draws into a picture of ARGB32 pixels (premultiplied, cairo's layout) that it does not own and
// that must outlive it. Coordinates are in points, mapped by the current transform. Main thread only.
class Painter
{
public:
	Painter(uint8_t* pixels, int width, int height, int stride);
	~Painter();
	Painter(const Painter&) = delete;
	Painter& operator=(const Painter&) = delete;

	void save();
	void restore();
	// Makes the transform the current one (not combined with the earlier one); it must have an inverse.
	void setTransform(const AffineTransform& transform);
	void clip(const Rect& area);
	// Makes the area transparent.
	void clear(const Rect& area);
	// What is drawn until endGroup is laid down at once with this alpha.
	void beginGroup();
	void endGroup(float alpha);

	void fillRect(const Rect& area, const Color& color);
	void fillRoundedRect(const Rect& area, float radius, const Color& color);
	void strokeRoundedRect(const Rect& area, float radius, float lineWidth, const Color& color);
	// From the top colour at the area's top edge to the bottom colour at its bottom edge.
	void fillGradient(const Rect& area, float radius, const Color& top, const Color& bottom);
	void strokeLine(Point from, Point to, float lineWidth, const Color& color);
	void fillPolygon(const std::vector<Point>& corners, const Color& color);
	// Pixels of the same layout as the picture's, scaled to fill the area; nothing for an empty image.
	void drawPixels(const uint8_t* pixels, int width, int height, int stride, const Rect& area);
	// The layout with its top left corner at the point.
	void drawText(const TextLayout& layout, Point at, const Color& color);

private:
	void roundedRectPath(const Rect& area, float radius);
	void setColor(const Color& color);

	cairo_surface_t* m_surface;
	cairo_t* m_cairo;
};

} // platform

#endif
