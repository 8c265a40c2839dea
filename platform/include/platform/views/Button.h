#ifndef PLATFORM_VIEWS_BUTTON_H
#define PLATFORM_VIEWS_BUTTON_H

#include <platform/views/View.h>
#include <functional>
#include <string>

namespace platform {

// A titled button: a finger lifted inside it after pressing it runs its action. Shared like any view.
class Button : public View
{
public:
	enum class Style
	{
		// A white rounded rectangle with a blue title.
		RoundedRect,
		// A button of a navigation bar.
		Bar,
		// A navigation bar's button back to the item below, pointed on its left.
		Back,
		// A button of an alert.
		Alert,
	};

	Button(const Rect& frame, const std::string& title, Style style = Style::RoundedRect);

	const std::string& title() const { return m_title; }
	void setTitle(const std::string& title);
	Style style() const { return m_style; }
	// The action runs on the main thread, after the finger has left the glass.
	void setAction(std::function<void()> action) { m_action = std::move(action); }
	bool highlighted() const { return m_highlighted; }

	void touchBegan(Point point) override;
	void touchMoved(Point point) override;
	void touchEnded(Point point) override;
	void touchCancelled() override;

protected:
	void draw(Painter& painter) const override;
	bool drawsContent() const override { return true; }

private:
	void setHighlighted(bool highlighted);
	bool near(Point point) const;

	std::string m_title;
	Style m_style;
	std::function<void()> m_action;
	bool m_highlighted = false;
};

} // platform

#endif
