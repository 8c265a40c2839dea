#include "Typesetter.h"
#include "CairoLibrary.h"
#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Pango's units of a point.
const int UNITS = PANGO_SCALE;
// The largest text laid out, in bytes: a longer one is cut before it reaches the layout, which
// would otherwise shape every character of it to draw a few lines.
const size_t MAX_TEXT_BYTES = 4096;

// The description of a tablet font name: "Family-Bold" is the family with its styles.
std::string description(const Font& font)
{
	std::string name = font.name.empty() ? "Sans" : font.name;
	std::replace(name.begin(), name.end(), '-', ' ');
	return name;
}

// At most MAX_TEXT_BYTES of the text, cut at a character's start.
std::string bounded(const std::string& text)
{
	if (text.size() <= MAX_TEXT_BYTES)
		return text;
	size_t end = MAX_TEXT_BYTES;
	while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
		--end;
	return text.substr(0, end);
}

} // namespace

TextLayout::~TextLayout()
{
	cairo().g_object_unref(m_layout);
}

Size TextLayout::size() const
{
	int width = 0, height = 0;
	cairo().pango_layout_get_pixel_size(m_layout, &width, &height);
	return {static_cast<float>(width), static_cast<float>(height)};
}

int TextLayout::lineCount() const
{
	return cairo().pango_layout_get_line_count(m_layout);
}

bool TextLayout::ellipsized() const
{
	return cairo().pango_layout_is_ellipsized(m_layout);
}

Typesetter& Typesetter::shared()
{
	static Typesetter typesetter;
	return typesetter;
}

Typesetter::Typesetter()
{
	const CairoLibrary& c = cairo();
	m_context = c.pango_font_map_create_context(c.pango_cairo_font_map_get_default());
	cairo_font_options_t* options = c.cairo_font_options_create();
	c.cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
	c.cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
	c.cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
	c.pango_cairo_context_set_font_options(m_context, options);
	c.cairo_font_options_destroy(options);
}

std::unique_ptr<TextLayout> Typesetter::layOut(const std::string& text, const Font& font, float width, int maxLines,
	float maxHeight, TextAlignment alignment) const
{
	const CairoLibrary& c = cairo();
	auto layout = std::make_unique<TextLayout>(c.pango_layout_new(m_context));
	PangoLayout* pango = layout->pango();
	PangoFontDescription* fontDescription = c.pango_font_description_from_string(description(font).c_str());
	const float size = std::isfinite(font.size) ? std::clamp(font.size, 1.0f, 512.0f) : 17.0f;
	c.pango_font_description_set_absolute_size(fontDescription, size * UNITS);
	c.pango_layout_set_font_description(pango, fontDescription);
	c.pango_font_description_free(fontDescription);
	if (width > 0 && std::isfinite(width))
	{
		c.pango_layout_set_width(pango, static_cast<int>(std::min(width, 100000.0f) * UNITS));
		c.pango_layout_set_wrap(pango, PANGO_WRAP_WORD_CHAR);
		c.pango_layout_set_ellipsize(pango, PANGO_ELLIPSIZE_END);
		if (maxLines > 0)
			c.pango_layout_set_height(pango, -maxLines);
		else if (maxHeight > 0 && std::isfinite(maxHeight))
			c.pango_layout_set_height(pango, static_cast<int>(std::min(maxHeight, 100000.0f) * UNITS));
	}
	c.pango_layout_set_alignment(pango, alignment == TextAlignment::Centre ? PANGO_ALIGN_CENTER :
		alignment == TextAlignment::Right ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT);
	const std::string shown = bounded(text);
	c.pango_layout_set_text(pango, shown.c_str(), static_cast<int>(shown.size()));
	return layout;
}

float Typesetter::fittingSize(const std::string& text, const TextStyle& style, float width, float height) const
{
	const float minimum = std::max(1.0f, style.minimumFontSize);
	const float largest = std::isfinite(style.font.size) ? std::clamp(style.font.size, minimum, 512.0f) : minimum;
	const auto fits = [&](float size) {
		const std::unique_ptr<TextLayout> layout = layOut(text, Font{style.font.name, size}, width, style.numberOfLines, 0,
			style.alignment);
		const Size laidOut = layout->size();
		return !layout->ellipsized() && laidOut.width <= width && (height <= 0 || laidOut.height <= height);
	};
	// The sizes tried step down a point at a time from the font's own; a smaller one fits wherever a
	// larger one does, so the largest that fits is found by halving the steps.
	int fitting = -1;
	int low = 0, high = static_cast<int>(std::ceil(largest - minimum)) - 1;
	while (low <= high)
	{
		const int middle = low + (high - low) / 2;
		if (fits(largest - middle))
		{
			fitting = middle;
			high = middle - 1;
		}
		else
			low = middle + 1;
	}
	return fitting < 0 ? minimum : largest - fitting;
}

} // platform
