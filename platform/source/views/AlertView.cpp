/*
 * Builds a modal alert: a dimmed full-area view holding a centred panel with a title, a message
 * and one button per answer. Each button calls answered with its own index. All layout is computed
 * once, in the constructor, from the text heights, the area and the button count. When space runs
 * short, the buttons are capped first, then the title, and the message gets whatever room remains,
 * so the panel stays within the area's margins.
 */
#include <platform/views/AlertView.h>
#include <platform/views/Button.h>
#include <platform/views/Label.h>
#include "cairo/Painter.h"
#include "cairo/Typesetter.h"
#include <algorithm>

namespace platform {

namespace {

// The panel's padding, the gap between its parts and a button's height, in points.
const float PADDING = 16;
const float GAP = 10;
const float BUTTON_HEIGHT = 43;
// Two answers fit side by side; more are stacked.
const size_t SIDE_BY_SIDE = 2;

// The panel: an opaque dark blue rounded rectangle with a light rim; nothing under it shows through.
class AlertPanel : public View
{
public:
	using View::View;

protected:
	void draw(Painter& painter) const override
	{
		painter.fillRoundedRect(bounds(), 10, Color::rgb(21, 39, 82));
		painter.strokeRoundedRect(bounds(), 10, 2, Color::rgb(235, 240, 250, 0.9f));
	}
	bool drawsContent() const override { return true; }
};

// Empty text takes no height. maxHeight goes to the typesetter: 0 for the title, and the room left
// for the message.
float textHeight(const std::string& text, const TextStyle& style, float width, float maxHeight)
{
	if (text.empty())
		return 0;
	return Typesetter::shared().layOut(text, style.font, width, style.numberOfLines, maxHeight, style.alignment)->size().height;
}

} // namespace

AlertView::AlertView(const Alert& alert, const Rect& area, std::function<void(int button)> answered) :
	View(area),
	m_alert(alert),
	m_panel(std::make_shared<AlertPanel>()),
	m_title(std::make_shared<Label>(Rect(), alert.title)),
	m_message(std::make_shared<Label>(Rect(), alert.message))
{
	setBackgroundColor(Color{0, 0, 0, 0.4f});
	const float panelWidth = std::min(PANEL_WIDTH, area.width - 2 * SCREEN_MARGIN);
	const float textWidth = panelWidth - 2 * PADDING;
	const size_t count = alert.buttons.size();
	const bool stacked = count > SIDE_BY_SIDE;
	// For example, three answers stack to 3 * 43 + 2 * 10 = 149 points, while one or two share a
	// single row of 43.
	const float buttonsHeight = count == 0 ? 0 : stacked ? count * BUTTON_HEIGHT + (count - 1) * GAP : BUTTON_HEIGHT;

	TextStyle titleStyle;
	titleStyle.font = Font{"Sans-Bold", 18};
	titleStyle.color = Color::whiteColor();
	titleStyle.alignment = TextAlignment::Centre;
	titleStyle.numberOfLines = 2;
	TextStyle messageStyle = titleStyle;
	messageStyle.font = Font{"Sans", 16};
	messageStyle.numberOfLines = 0;
	m_title->setStyle(titleStyle);
	m_message->setStyle(messageStyle);

	// Buttons may need more than the screen holds: they keep what they need only while the title
	// keeps one line and the message one.
	const float room = area.height - 2 * SCREEN_MARGIN - 2 * PADDING;
	const float titleHeight = textHeight(alert.title, titleStyle, textWidth, 0);
	float buttonHeight = BUTTON_HEIGHT;
	float shownButtonsHeight = buttonsHeight;
	const float lineHeight = 24;
	// Buttons are squeezed only when they would leave less than two 24-point lines and two gaps.
	// For example, with a room of 200 they get 200 - 48 - 20 = 132 points, and three stacked
	// buttons are each (132 - 20) / 3, about 37.3 points high.
	if (shownButtonsHeight > room - 2 * lineHeight - 2 * GAP && count > 0)
	{
		shownButtonsHeight = std::max(0.0f, room - 2 * lineHeight - 2 * GAP);
		buttonHeight = stacked ? (shownButtonsHeight - (count - 1) * GAP) / count : shownButtonsHeight;
	}
	// The title is cut so that at least one line and two gaps stay for the message.
	const float shownTitleHeight = std::min(titleHeight, std::max(0.0f, room - shownButtonsHeight - lineHeight - 2 * GAP));
	const float messageRoom = std::max(0.0f, room - shownButtonsHeight - shownTitleHeight - 2 * GAP);
	const float messageHeight = textHeight(alert.message, messageStyle, textWidth, messageRoom);

	float y = PADDING;
	m_title->setFrame({PADDING, y, textWidth, shownTitleHeight});
	// A gap follows a part only when it has text, so an empty title or message takes no room.
	y += shownTitleHeight + (alert.title.empty() ? 0 : GAP);
	m_message->setFrame({PADDING, y, textWidth, messageHeight});
	y += messageHeight + (alert.message.empty() ? 0 : GAP);
	for (size_t i = 0; i < count; ++i)
	{
		// A single button takes the full text width; two split it with a gap between them.
		const float width = stacked || count == 1 ? textWidth : (textWidth - GAP) / 2;
		const float x = stacked || i == 0 ? PADDING : PADDING + width + GAP;
		const float top = stacked ? y + i * (buttonHeight + GAP) : y;
		auto button = std::make_shared<Button>(Rect{x, top, width, buttonHeight}, alert.buttons[i], Button::Style::Alert);
		const int index = static_cast<int>(i);
		// The index is captured by value, so each button reports its own answer.
		button->setAction([answered, index] { answered(index); });
		m_buttons.push_back(button);
	}
	// With buttons, the height adds their block plus the bottom padding. Without buttons, the
	// padding replaces the trailing gap if a title or message was laid out.
	y += count ? (stacked ? count * buttonHeight + (count - 1) * GAP : buttonHeight) + PADDING : PADDING - (y > PADDING ? GAP : 0);
	// The panel's height is capped at the area's height less its two margins.
	const float panelHeight = std::min(y, area.height - 2 * SCREEN_MARGIN);
	m_panel->setFrame({(area.width - panelWidth) / 2, (area.height - panelHeight) / 2, panelWidth, panelHeight});
	addSubview(m_panel);
	m_panel->addSubview(m_title);
	m_panel->addSubview(m_message);
	for (const auto& button : m_buttons)
		m_panel->addSubview(button);
}

} // platform
