#ifndef PLATFORM_VIEWS_NAVIGATIONBAR_H
#define PLATFORM_VIEWS_NAVIGATIONBAR_H

#include <platform/views/View.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Button;
class Label;

// One level of a navigation bar; a plain value.
struct NavigationItem
{
	std::string title;
	// The title of the back button shown over the item above this one; the title when empty.
	std::string backTitle;
	// A button on the right when its title is not empty.
	std::string rightTitle;
	std::function<void()> rightAction;
};

// A bar across the top of a page: the top item's title in its middle, its right button, and a
// back button to the item below it. Shared like any view.
class NavigationBar : public View
{
public:
	explicit NavigationBar(const Rect& frame = Rect());

	const std::vector<NavigationItem>& items() const { return m_items; }
	void setItems(std::vector<NavigationItem> items);
	// Asked when the back button is tapped; when it returns true the bar takes its top item away.
	// Without one, the bar does.
	void setShouldPop(std::function<bool()> shouldPop) { m_shouldPop = std::move(shouldPop); }

	const std::shared_ptr<Label>& titleLabel() const { return m_title; }
	// Null while the bar shows no such button.
	const std::shared_ptr<Button>& backButton() const { return m_back; }
	const std::shared_ptr<Button>& rightButton() const { return m_right; }

protected:
	void draw(Painter& painter) const override;
	bool drawsContent() const override { return true; }

private:
	void layOut();
	void back();

	std::vector<NavigationItem> m_items;
	std::function<bool()> m_shouldPop;
	std::shared_ptr<Label> m_title;
	std::shared_ptr<Button> m_back;
	std::shared_ptr<Button> m_right;
};

} // platform

#endif
