/*
 * Draws into a caller's pixel buffer through one cairo context, calling cairo and pango only
 * through the table that cairo() loads. The fill and stroke methods set a source and build a path,
 * then consume it; save and restore bracket changes to the transform and clip. Groups let a whole
 * faded subtree be laid down at one alpha. The destructor flushes the surface, so the pixels are
 * complete once the painter is gone.
 */
#include "Painter.h"
#include "CairoLibrary.h"
#include "Typesetter.h"
#include <algorithm>
#include <cmath>

namespace platform {

// The surface must exist before the context; the member order in the header, m_surface then
// m_cairo, makes sure of this.
Painter::Painter(uint8_t* pixels, int width, int height, int stride) :
	m_surface(cairo().cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, width, height, stride)),
	m_cairo(cairo().cairo_create(m_surface))
{
}

Painter::~Painter()
{
	// The context goes first, and the flush then completes the drawing in the caller's pixels
	// before the surface is destroyed.
	cairo().cairo_destroy(m_cairo);
	cairo().cairo_surface_flush(m_surface);
	cairo().cairo_surface_destroy(m_surface);
}

void Painter::save()
{
	cairo().cairo_save(m_cairo);
}

void Painter::restore()
{
	cairo().cairo_restore(m_cairo);
}

void Painter::setTransform(const AffineTransform& transform)
{
	const cairo_matrix_t matrix = {transform.a, transform.b, transform.c, transform.d, transform.tx, transform.ty};
	cairo().cairo_set_matrix(m_cairo, &matrix);
}

void Painter::clip(const Rect& area)
{
	cairo().cairo_rectangle(m_cairo, area.x, area.y, area.width, area.height);
	cairo().cairo_clip(m_cairo);
}

void Painter::clear(const Rect& area)
{
	const CairoLibrary& c = cairo();
	c.cairo_save(m_cairo);
	// The clear operator makes the covered pixels transparent whatever the source; restore brings
	// the old operator back.
	c.cairo_set_operator(m_cairo, CAIRO_OPERATOR_CLEAR);
	c.cairo_rectangle(m_cairo, area.x, area.y, area.width, area.height);
	c.cairo_fill(m_cairo);
	c.cairo_restore(m_cairo);
}

void Painter::beginGroup()
{
	cairo().cairo_push_group(m_cairo);
}

void Painter::endGroup(float alpha)
{
	// The group becomes the source and is painted through the current clip at the given alpha.
	cairo().cairo_pop_group_to_source(m_cairo);
	cairo().cairo_paint_with_alpha(m_cairo, alpha);
}

void Painter::setColor(const Color& color)
{
	cairo().cairo_set_source_rgba(m_cairo, color.red, color.green, color.blue, color.alpha);
}

void Painter::fillRect(const Rect& area, const Color& color)
{
	setColor(color);
	cairo().cairo_rectangle(m_cairo, area.x, area.y, area.width, area.height);
	cairo().cairo_fill(m_cairo);
}

void Painter::roundedRectPath(const Rect& area, float radius)
{
	const CairoLibrary& c = cairo();
	// The radius is capped at half the shorter side. For example, 10 on an area 12 high gives 6,
	// and a negative radius gives square corners.
	const double r = std::max(0.0f, std::min({radius, area.width / 2, area.height / 2}));
	const double pi = 3.14159265358979;
	c.cairo_new_sub_path(m_cairo);
	// The corners go clockwise from the top right, and cairo joins each arc to the one before with
	// a straight edge.
	c.cairo_arc(m_cairo, area.maxX() - r, area.y + r, r, -pi / 2, 0);
	c.cairo_arc(m_cairo, area.maxX() - r, area.maxY() - r, r, 0, pi / 2);
	c.cairo_arc(m_cairo, area.x + r, area.maxY() - r, r, pi / 2, pi);
	c.cairo_arc(m_cairo, area.x + r, area.y + r, r, pi, 3 * pi / 2);
	c.cairo_close_path(m_cairo);
}

void Painter::fillRoundedRect(const Rect& area, float radius, const Color& color)
{
	setColor(color);
	roundedRectPath(area, radius);
	cairo().cairo_fill(m_cairo);
}

void Painter::strokeRoundedRect(const Rect& area, float radius, float lineWidth, const Color& color)
{
	setColor(color);
	cairo().cairo_set_line_width(m_cairo, lineWidth);
	// Insetting by half the line width keeps the whole stroke inside the area.
	const float inset = lineWidth / 2;
	roundedRectPath({area.x + inset, area.y + inset, area.width - lineWidth, area.height - lineWidth}, radius);
	cairo().cairo_stroke(m_cairo);
}

void Painter::fillGradient(const Rect& area, float radius, const Color& top, const Color& bottom)
{
	const CairoLibrary& c = cairo();
	// The gradient runs down the y axis in user space, from the area's top edge to its bottom
	// edge.
	cairo_pattern_t* gradient = c.cairo_pattern_create_linear(0, area.y, 0, area.maxY());
	c.cairo_pattern_add_color_stop_rgba(gradient, 0, top.red, top.green, top.blue, top.alpha);
	c.cairo_pattern_add_color_stop_rgba(gradient, 1, bottom.red, bottom.green, bottom.blue, bottom.alpha);
	c.cairo_set_source(m_cairo, gradient);
	roundedRectPath(area, radius);
	c.cairo_fill(m_cairo);
	// While the pattern is the source, the context keeps its own reference to it.
	c.cairo_pattern_destroy(gradient);
}

void Painter::strokeLine(Point from, Point to, float lineWidth, const Color& color)
{
	const CairoLibrary& c = cairo();
	setColor(color);
	c.cairo_set_line_width(m_cairo, lineWidth);
	// Round caps stretch the line by half its width past each end.
	c.cairo_set_line_cap(m_cairo, CAIRO_LINE_CAP_ROUND);
	c.cairo_move_to(m_cairo, from.x, from.y);
	c.cairo_line_to(m_cairo, to.x, to.y);
	c.cairo_stroke(m_cairo);
}

void Painter::fillPolygon(const std::vector<Point>& corners, const Color& color)
{
	// No corners means nothing is drawn.
	if (corners.empty())
		return;
	const CairoLibrary& c = cairo();
	setColor(color);
	c.cairo_move_to(m_cairo, corners.front().x, corners.front().y);
	for (size_t i = 1; i < corners.size(); ++i)
		c.cairo_line_to(m_cairo, corners[i].x, corners[i].y);
	c.cairo_close_path(m_cairo);
	c.cairo_fill(m_cairo);
}

void Painter::drawPixels(const uint8_t* pixels, int width, int height, int stride, const Rect& area)
{
	if (!pixels || width <= 0 || height <= 0 || area.isEmpty())
		return;
	const CairoLibrary& c = cairo();
	// cairo only reads the pixels of a source surface.
	cairo_surface_t* image = c.cairo_image_surface_create_for_data(const_cast<uint8_t*>(pixels), CAIRO_FORMAT_ARGB32,
		width, height, stride);
	c.cairo_save(m_cairo);
	c.cairo_rectangle(m_cairo, area.x, area.y, area.width, area.height);
	c.cairo_clip(m_cairo);
	c.cairo_translate(m_cairo, area.x, area.y);
	// The scale makes the image's pixel size fill the area.
	c.cairo_scale(m_cairo, area.width / width, area.height / height);
	c.cairo_set_source_surface(m_cairo, image, 0, 0);
	// Pixels that land one on one on the device's (within a pixel over the whole image, turned by
	// quarter turns or not) are taken as they are; others are smoothed.
	double acrossX = width, acrossY = 0, downX = 0, downY = height;
	c.cairo_user_to_device_distance(m_cairo, &acrossX, &acrossY);
	c.cairo_user_to_device_distance(m_cairo, &downX, &downY);
	const bool upright = (std::fabs(acrossY) < 1 && std::fabs(downX) < 1) || (std::fabs(acrossX) < 1 && std::fabs(downY) < 1);
	// For example, a 100 by 100 image drawn 100 wide with no turn maps to (100, 0) and (0, 100),
	// so it is taken pixel for pixel; drawn 200 wide, it is smoothed.
	const bool oneOnOne = upright && std::fabs(std::hypot(acrossX, acrossY) - width) < 1 && std::fabs(std::hypot(downX, downY) - height) < 1;
	c.cairo_pattern_set_filter(c.cairo_get_source(m_cairo), oneOnOne ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
	c.cairo_paint(m_cairo);
	c.cairo_restore(m_cairo);
	// restore has already dropped the context's hold on the image, so only the local reference
	// remains to be destroyed.
	c.cairo_surface_destroy(image);
}

void Painter::drawText(const TextLayout& layout, Point at, const Color& color)
{
	const CairoLibrary& c = cairo();
	setColor(color);
	c.cairo_move_to(m_cairo, at.x, at.y);
	// The layout keeps the metrics it was measured with; cairo turns and scales its glyphs.
	c.pango_cairo_show_layout(m_cairo, layout.pango());
	// This clears the current point left by move_to, so the next path starts fresh.
	c.cairo_new_path(m_cairo);
}

} // platform
