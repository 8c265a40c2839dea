#ifndef PLATFORM_VIEWS_WEBPAGEVIEW_H
#define PLATFORM_VIEWS_WEBPAGEVIEW_H

#include <platform/WebPageDelegate.h>
#include <platform/views/View.h>
#include <functional>
#include <memory>
#include <string>

namespace platform {

class WebPage;

// A view that shows a web page at its size and gives it the fingers that land on it. The page,
// and with the first one the web engine, starts with the first load. Shared like any view; it owns
// its page, and its delegate (not owned) hears what the page does until the view goes.
class WebPageView : public View, private WebPageDelegate
{
public:
	explicit WebPageView(const Rect& frame = Rect());
	~WebPageView() override;

	// The pixels a point the page is drawn at (1 to WebPage::MAX_SCALE): those the view has on the
	// screen keep its text sharp. Takes effect at the first load; 1 until set.
	void setScale(float pixelsPerPoint) { m_scale = pixelsPerPoint; }
	// Null: no one hears; every navigation is then allowed.
	void setDelegate(WebPageDelegate* delegate) { m_delegate = delegate; }
	void loadUrl(const std::string& url);
	void reload();
	// The value of the script in the page as text; "" when it has none. done never runs after the
	// view is gone.
	void evaluateScript(const std::string& script, std::function<void(const std::string&)> done);
	bool loading() const;
	// The page takes the view's new size.
	void setFrame(const Rect& frame) override;

	void touchBegan(Point point) override;
	void touchMoved(Point point) override;
	void touchEnded(Point point) override;
	void touchCancelled() override;

protected:
	void draw(Painter& painter) const override;
	bool drawsContent() const override;

private:
	bool shouldStartLoad(const std::string& url, WebNavigationType type) override;
	void didStartLoad() override;
	void didFinishLoad() override;
	void didFailLoad(const std::string& reason) override;
	void frameChanged() override;

	WebPageDelegate* m_delegate = nullptr;
	std::unique_ptr<WebPage> m_page;
	float m_scale = 1;
	std::string m_url;
};

} // platform

#endif
