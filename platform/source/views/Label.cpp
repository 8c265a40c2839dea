/*
 * A text view in which every setter stores its value and asks for a redraw. draw lays the text out
 * at the frame's width, centres it vertically and clips it to the bounds. When the style fits the
 * font to the width, the fitted size is kept together with the inputs it was computed from.
 */
#include <platform/views/Label.h>
#include "cairo/Painter.h"
#include "cairo/Typesetter.h"

namespace platform {

Label::Label(const Rect& frame, const std::string& text) :
	View(frame),
	m_text(text)
{
}

void Label::setText(const std::string& text)
{
	m_text = text;
	setNeedsDisplay();
}

void Label::setStyle(const TextStyle& style)
{
	m_style = style;
	setNeedsDisplay();
}

void Label::setFont(const Font& font)
{
	m_style.font = font;
	setNeedsDisplay();
}

void Label::setTextColor(const Color& color)
{
	m_style.color = color;
	setNeedsDisplay();
}

void Label::setAlignment(TextAlignment alignment)
{
	m_style.alignment = alignment;
	setNeedsDisplay();
}

float Label::shownFontSize() const
{
	if (!m_style.adjustsFontSizeToFitWidth)
		return m_style.font.size;
	// The fitted size is recomputed only when the text, the frame size or a style field used in
	// fitting has changed; a colour change reuses it.
	const TextStyle& kept = m_fitted.style;
	if (m_fitted.text != m_text || m_fitted.width != frame().width || m_fitted.height != frame().height ||
		kept.font.name != m_style.font.name || kept.font.size != m_style.font.size || kept.numberOfLines != m_style.numberOfLines ||
		kept.minimumFontSize != m_style.minimumFontSize || kept.alignment != m_style.alignment)
	{
		m_fitted.size = Typesetter::shared().fittingSize(m_text, m_style, frame().width, frame().height);
		m_fitted.text = m_text;
		m_fitted.style = m_style;
		m_fitted.width = frame().width;
		m_fitted.height = frame().height;
	}
	return m_fitted.size;
}

void Label::draw(Painter& painter) const
{
	// Empty text or an empty frame draws nothing and never reaches the typesetter.
	if (m_text.empty() || frame().width <= 0 || frame().height <= 0)
		return;
	const Font font{m_style.font.name, shownFontSize()};
	const std::unique_ptr<TextLayout> layout = Typesetter::shared().layOut(m_text, font, frame().width,
		m_style.numberOfLines, frame().height, m_style.alignment);
	const Size size = layout->size();
	painter.save();
	painter.clip(bounds());
	// The text is centred vertically: for example, 20 points of text in a 44-point frame start at
	// y 12.
	painter.drawText(*layout, {0, (frame().height - size.height) / 2}, m_style.color);
	painter.restore();
}

} // platform
