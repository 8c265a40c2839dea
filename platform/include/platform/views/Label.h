#ifndef PLATFORM_VIEWS_LABEL_H
#define PLATFORM_VIEWS_LABEL_H

#include <platform/views/Font.h>
#include <platform/views/View.h>
#include <string>

namespace platform {

// A view that shows a text in its style, centred on its height and kept within its bounds. Shared
// like any view.
class Label : public View
{
public:
	explicit Label(const Rect& frame = Rect(), const std::string& text = "");

	const std::string& text() const { return m_text; }
	void setText(const std::string& text);
	const TextStyle& style() const { return m_style; }
	void setStyle(const TextStyle& style);
	void setFont(const Font& font);
	void setTextColor(const Color& color);
	void setAlignment(TextAlignment alignment);
	// The font size the text is drawn at: the style's, or smaller where the style shrinks it to fit.
	float shownFontSize() const;

protected:
	void draw(Painter& painter) const override;
	bool drawsContent() const override { return !m_text.empty(); }

private:
	std::string m_text;
	TextStyle m_style;
	// The size shrunk to fit, kept for the text, style and size it was found for: finding it lays the
	// text out several times, and a label in a moving view is drawn at every display refresh.
	mutable struct
	{
		std::string text;
		TextStyle style;
		float width = -1, height = -1;
		float size = 0;
	} m_fitted;
};

} // platform

#endif
