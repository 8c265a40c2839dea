#ifndef PLATFORM_VIEWS_SCREEN_H
#define PLATFORM_VIEWS_SCREEN_H

#include <platform/DisplayRotation.h>
#include <platform/Touch.h>
#include <platform/views/Rect.h>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace platform {

class Painter;
class View;

// The views drawn over the game: windows stacked by level, each the root of a view tree, in the
// portrait view's points (origin top left). It keeps the time of their animations, finds the view
// under a finger, and paints what changed into one picture (ARGB32, premultiplied) that is laid over
// the game's picture. Owned by the application; main thread only.
class Screen
{
public:
	// Levels of windows: the application's own, alerts above it.
	static constexpr float NORMAL_LEVEL = 0;
	static constexpr float STATUS_BAR_LEVEL = 1000;
	static constexpr float ALERT_LEVEL = 2000;

	Screen(int width, int height);
	~Screen();
	Screen(const Screen&) = delete;
	Screen& operator=(const Screen&) = delete;

	int width() const { return m_width; }
	int height() const { return m_height; }
	Rect bounds() const { return {0, 0, static_cast<float>(m_width), static_cast<float>(m_height)}; }

	// The application's window: transparent and as large as the screen; a touch that lands on no
	// view of it goes on to the game.
	View& mainWindow() { return *m_mainWindow; }
	// Puts a window on the screen above those of a lower or equal level.
	void addWindow(const std::shared_ptr<View>& window, float level);
	void removeWindow(const View& window);
	// A window's frame that fills the picture as the user sees it, turned as the interface is, with
	// the transform that turns it there: for windows laid out upright, such as alerts.
	Rect interfaceBounds() const;
	AffineTransform interfaceTransform() const;
	void setInterfaceRotation(const DisplayRotation& rotation);

	// The time of the display refresh being drawn, microseconds; ends the animations that are over
	// and runs their completions.
	void advance(int64_t now);
	int64_t now() const { return m_now; }

	// A finger's event at a point of the view; true when a view took it: the finger began on a view
	// that takes touches, and it stays with that view until it ends.
	bool touch(TouchPhase phase, std::uintptr_t finger, Point point);

	// Whether anything shows: a window with something visible in it.
	bool visible() const;
	// The smallest rectangle of whole points that holds everything that shows.
	Rect contentBounds() const;
	// Paints what changed since the last paint into the picture; returns the rectangle painted
	// anew, empty when nothing changed. Throws std::runtime_error when the drawing library cannot
	// be loaded.
	Rect paint();
	// The picture: width x height pixels, rows of stride bytes, top row first.
	const uint8_t* pixels() const { return m_pixels.data(); }
	int stride() const { return m_width * 4; }

	// These points of the screen show something else now.
	void invalidate(const Rect& area);

	// Runs the completion of animations that ended, once the refresh has moved every view.
	void animationGroupEnded(std::function<void()> completion);

private:
	struct Window
	{
		std::shared_ptr<View> view;
		float level;
	};
	void paintView(Painter& painter, const View& view, const AffineTransform& toScreen, const Rect& area) const;
	static bool showsAnything(const View& view);

	int m_width, m_height;
	std::shared_ptr<View> m_mainWindow;
	std::vector<Window> m_windows;
	DisplayRotation m_rotation;
	int64_t m_now = 0;
	std::vector<std::function<void()>> m_completions;
	std::map<std::uintptr_t, std::weak_ptr<View>> m_fingers;
	std::vector<uint8_t> m_pixels;
	Rect m_dirty;
};

} // platform

#endif
