#ifndef PLATFORM_VIEWS_TYPESETTER_H
#define PLATFORM_VIEWS_TYPESETTER_H

#include <platform/views/Font.h>
#include <platform/views/Rect.h>
#include <memory>
#include <string>

typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;

namespace platform {

// A text laid out in lines, ready to measure and draw; owned by whoever asked for it.
class TextLayout
{
public:
	explicit TextLayout(PangoLayout* layout) : m_layout(layout) {}
	~TextLayout();
	TextLayout(const TextLayout&) = delete;
	TextLayout& operator=(const TextLayout&) = delete;

	Size size() const;
	int lineCount() const;
	bool ellipsized() const;
	PangoLayout* pango() const { return m_layout; }

private:
	PangoLayout* m_layout;
};

// Lays out the views' texts with one text context for the whole process, so that a text measured
// for a layout is drawn the same; its antialiasing and hinting are fixed, so that a picture does not
// depend on the machine's settings. Lives as long as the process; main thread only.
class Typesetter
{
public:
	static Typesetter& shared();

	// The text in the font, wrapped at the width (0: one line per paragraph), in at most maxLines
	// lines (0: any number) and maxHeight points (0: any), the last one ending in an ellipsis when
	// the text goes on.
	std::unique_ptr<TextLayout> layOut(const std::string& text, const Font& font, float width, int maxLines,
		float maxHeight, TextAlignment alignment) const;
	// The font size, from the font's own down to the style's minimum, at which the text fits the width
	// in the style's lines without an ellipsis, and those lines the height (0: any); the minimum when
	// none does.
	float fittingSize(const std::string& text, const TextStyle& style, float width, float height) const;

private:
	Typesetter();
	PangoContext* m_context;
};

} // platform

#endif
