/*
 * A push button drawn in one of several looks. A touch highlights it while the finger stays within
 * a slack margin, and a release inside that margin runs the action. Drawing takes the style's
 * look, adds an arrow point for the back style, fills a gradient body and centres a one-line bold
 * title.
 */
#include <platform/views/Button.h>
#include "cairo/Painter.h"
#include "cairo/Typesetter.h"

namespace platform {

namespace {

// How far a finger may stray outside the button and still count as on it, in points.
const float TOUCH_SLACK = 40;

// The colours and sizes of one style: fills from top to bottom, in both normal and highlighted
// states.
struct Look
{
	float radius;
	Color top, bottom, border, title, highlightedTop, highlightedBottom, highlightedTitle;
	float fontSize;
};

const Look& lookOf(Button::Style style)
{
	static const Look roundedRect{8, Color::whiteColor(), Color::whiteColor(), Color::rgb(154, 154, 154), Color::rgb(50, 79, 133),
		Color::rgb(5, 140, 245), Color::rgb(1, 93, 230), Color::whiteColor(), 15};
	static const Look bar{5, Color::rgb(132, 152, 178), Color::rgb(86, 110, 145), Color::rgb(56, 74, 102), Color::whiteColor(),
		Color::rgb(90, 110, 140), Color::rgb(50, 70, 105), Color::whiteColor(), 12};
	static const Look alert{6, Color::rgb(255, 255, 255, 0.45f), Color::rgb(255, 255, 255, 0.15f), Color::rgb(255, 255, 255, 0.6f),
		Color::whiteColor(), Color::rgb(255, 255, 255, 0.7f), Color::rgb(255, 255, 255, 0.4f), Color::whiteColor(), 17};
	switch (style)
	{
	case Button::Style::RoundedRect:
		return roundedRect;
	case Button::Style::Alert:
		return alert;
	// Every style not named here, Back among them, draws with the bar look.
	default:
		return bar;
	}
}

} // namespace

Button::Button(const Rect& frame, const std::string& title, Style style) :
	View(frame),
	m_title(title),
	m_style(style)
{
}

void Button::setTitle(const std::string& title)
{
	m_title = title;
	setNeedsDisplay();
}

void Button::setHighlighted(bool highlighted)
{
	// A redraw happens only when the highlight changes, so moves inside the button do not repaint
	// it.
	if (highlighted == m_highlighted)
		return;
	m_highlighted = highlighted;
	setNeedsDisplay();
}

bool Button::near(Point point) const
{
	// The bounds grown by TOUCH_SLACK on each side, in the button's own coordinates. For example,
	// a 100 x 40 button accepts points from (-40, -40) to (140, 80).
	const Rect slack{-TOUCH_SLACK, -TOUCH_SLACK, frame().width + 2 * TOUCH_SLACK, frame().height + 2 * TOUCH_SLACK};
	return slack.contains(point);
}

void Button::touchBegan(Point)
{
	setHighlighted(true);
}

void Button::touchMoved(Point point)
{
	setHighlighted(near(point));
}

void Button::touchEnded(Point point)
{
	setHighlighted(false);
	if (near(point) && m_action)
	{
		// The action may release the button.
		const std::function<void()> action = m_action;
		action();
	}
}

void Button::touchCancelled()
{
	setHighlighted(false);
}

void Button::draw(Painter& painter) const
{
	const Look& look = lookOf(m_style);
	Rect shape = bounds();
	if (m_style == Style::Back)
	{
		// The point takes the left third of the height.
		const float point = shape.height / 3;
		painter.fillPolygon({{0, shape.height / 2}, {point + 1, 0}, {point + 1, shape.height}}, m_highlighted ? look.highlightedBottom : look.bottom);
		// The body starts at the arrow's point, to the right of the triangle.
		shape = {point, 0, shape.width - point, shape.height};
	}
	painter.fillGradient(shape, look.radius, m_highlighted ? look.highlightedTop : look.top,
		m_highlighted ? look.highlightedBottom : look.bottom);
	painter.strokeRoundedRect(shape, look.radius, 1, look.border);
	if (m_title.empty())
		return;
	const std::unique_ptr<TextLayout> layout = Typesetter::shared().layOut(m_title, Font{"Sans-Bold", look.fontSize},
		shape.width - 8, 1, 0, TextAlignment::Centre);
	const Size size = layout->size();
	painter.save();
	// Clipping to the bounds cuts a title that is too wide at the button's edge.
	painter.clip(bounds());
	painter.drawText(*layout, {shape.x + 4, (shape.height - size.height) / 2}, m_highlighted ? look.highlightedTitle : look.title);
	painter.restore();
}

} // platform
