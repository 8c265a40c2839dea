/*
 * Shows a stack of navigation items as a bar. The top item's title sits in a centred label, a back
 * button named after the item below appears when there are two or more items, and a right button
 * appears when the top item has a right title. Every change to the items, and every back press,
 * goes through layOut. layOut drops the old buttons and builds new ones sized to the current
 * frame. A back press asks m_shouldPop, when it is set, before it pops the top item.
 */
#include <platform/views/NavigationBar.h>
#include <platform/views/Button.h>
#include <platform/views/Label.h>
#include "cairo/Painter.h"
#include <algorithm>

namespace platform {

namespace {

// Room round the buttons, and their widths, in points.
const float MARGIN = 5;
const float BUTTON_WIDTH = 64;

} // namespace

NavigationBar::NavigationBar(const Rect& frame) :
	View(frame),
	m_title(std::make_shared<Label>())
{
	TextStyle style;
	style.font = Font{"Sans-Bold", 20};
	style.color = Color::whiteColor();
	style.alignment = TextAlignment::Centre;
	style.adjustsFontSizeToFitWidth = true;
	style.minimumFontSize = 12;
	m_title->setStyle(style);
	addSubview(m_title);
	layOut();
}

void NavigationBar::setItems(std::vector<NavigationItem> items)
{
	m_items = std::move(items);
	layOut();
}

void NavigationBar::layOut()
{
	const float width = frame().width;
	const float height = frame().height;
	// Buttons are inset by the margin plus one more point at top and bottom. For example, a bar 44
	// high gives buttons 44 - 10 - 2 = 32 high at y 6, and a very short bar gives height zero,
	// never a negative one.
	const float buttonHeight = std::max(0.0f, height - 2 * MARGIN - 2);
	const float buttonY = (height - buttonHeight) / 2;
	if (m_back)
		m_back->removeFromSuperview();
	if (m_right)
		m_right->removeFromSuperview();
	m_back.reset();
	m_right.reset();
	m_title->setText(m_items.empty() ? "" : m_items.back().title);
	// The title always sits between two button-sized slots, whether or not the buttons exist, so
	// it stays centred. For example, a width of 320 gives a title 320 - 2 * 74 = 172 wide starting
	// at x 74.
	m_title->setFrame({MARGIN + BUTTON_WIDTH + MARGIN, 0, std::max(0.0f, width - 2 * (2 * MARGIN + BUTTON_WIDTH)), height});
	if (m_items.size() > 1)
	{
		// The back button names the item under the top one: its backTitle, or its title when
		// backTitle is empty.
		const NavigationItem& below = m_items[m_items.size() - 2];
		m_back = std::make_shared<Button>(Rect{MARGIN, buttonY, BUTTON_WIDTH, buttonHeight},
			below.backTitle.empty() ? below.title : below.backTitle, Button::Style::Back);
		// Pressing it pops through back(), which rebuilds the buttons, this one included.
		m_back->setAction([this] { back(); });
		addSubview(m_back);
	}
	if (!m_items.empty() && !m_items.back().rightTitle.empty())
	{
		m_right = std::make_shared<Button>(Rect{width - MARGIN - BUTTON_WIDTH, buttonY, BUTTON_WIDTH, buttonHeight},
			m_items.back().rightTitle, Button::Style::Bar);
		m_right->setAction(m_items.back().rightAction);
		addSubview(m_right);
	}
}

void NavigationBar::back()
{
	// The handler may let go of the bar.
	const std::shared_ptr<View> keep = shared_from_this();
	// When a handler is set and returns false, the items and buttons stay as they are.
	if (m_shouldPop && !m_shouldPop())
		return;
	if (!m_items.empty())
		m_items.pop_back();
	layOut();
}

void NavigationBar::draw(Painter& painter) const
{
	const Rect area = bounds();
	// A vertical gradient over the whole bar, then a darker line one point high along its bottom
	// edge.
	painter.fillGradient(area, 0, Color::rgb(176, 188, 205), Color::rgb(109, 132, 162));
	painter.fillRect({0, area.height - 1, area.width, 1}, Color::rgb(45, 54, 66));
}

} // platform
