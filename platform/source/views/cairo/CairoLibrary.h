#ifndef PLATFORM_VIEWS_CAIROLIBRARY_H
#define PLATFORM_VIEWS_CAIROLIBRARY_H

#include <cairo.h>
#include <pango/pangocairo.h>

// Every cairo, pango and GLib entry point the views draw with.
#define PLATFORM_CAIRO_FUNCTIONS(X) \
	X(cairo_arc) X(cairo_clip) X(cairo_close_path) X(cairo_create) X(cairo_destroy) X(cairo_fill) \
	X(cairo_fill_preserve) X(cairo_font_options_create) X(cairo_font_options_destroy) \
	X(cairo_font_options_set_antialias) X(cairo_font_options_set_hint_metrics) X(cairo_font_options_set_hint_style) \
	X(cairo_image_surface_create_for_data) X(cairo_line_to) X(cairo_move_to) X(cairo_new_path) X(cairo_new_sub_path) \
	X(cairo_paint) X(cairo_paint_with_alpha) X(cairo_pattern_add_color_stop_rgba) X(cairo_pattern_create_linear) \
	X(cairo_pattern_destroy) X(cairo_pattern_set_filter) X(cairo_pop_group_to_source) X(cairo_push_group) \
	X(cairo_rectangle) X(cairo_restore) X(cairo_save) X(cairo_scale) X(cairo_set_line_cap) X(cairo_set_matrix) X(cairo_set_line_width) \
	X(cairo_set_operator) X(cairo_set_source) X(cairo_set_source_rgba) X(cairo_set_source_surface) X(cairo_get_source) \
	X(cairo_stroke) X(cairo_surface_destroy) X(cairo_user_to_device_distance) X(cairo_surface_flush) X(cairo_surface_mark_dirty) X(cairo_translate) \
	X(g_object_unref) \
	X(pango_cairo_context_set_font_options) X(pango_cairo_font_map_get_default) X(pango_cairo_show_layout) \
	X(pango_font_description_free) X(pango_font_description_from_string) \
	X(pango_font_description_set_absolute_size) X(pango_font_map_create_context) X(pango_layout_get_line_count) \
	X(pango_layout_get_pixel_size) X(pango_layout_is_ellipsized) X(pango_layout_new) X(pango_layout_set_alignment) \
	X(pango_layout_set_ellipsize) X(pango_layout_set_font_description) X(pango_layout_set_height) \
	X(pango_layout_set_text) X(pango_layout_set_width) X(pango_layout_set_wrap)

namespace platform {

// The drawing and text entry points, taken from the libraries when a view is first painted or
// measured: a run that shows no view loads neither them nor the font and shaping libraries they
// pull in. A plain table of function pointers, filled once and then only read.
struct CairoLibrary
{
#define PLATFORM_CAIRO_MEMBER(name) decltype(&::name) name;
	PLATFORM_CAIRO_FUNCTIONS(PLATFORM_CAIRO_MEMBER)
#undef PLATFORM_CAIRO_MEMBER
};

// The table, loaded on first use; throws std::runtime_error naming the library and the reason
// when it or one of its entry points is missing (a later call tries again).
const CairoLibrary& cairo();

} // platform

#endif
