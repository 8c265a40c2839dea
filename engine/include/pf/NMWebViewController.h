#ifndef PF_NMWEBVIEWCONTROLLER_H
#define PF_NMWEBVIEWCONTROLLER_H

#include <pf/AffineTransform.h>
#include <platform/WebPageDelegate.h>
#include <lang/String.h>
#include <memory>

namespace platform
{
class WebPageView;
}

namespace pf
{

class WebViewObserver;

/**
 * The controller of a web view overlay: its view is a page of the system's web engine over the
 * game, in the application's window, transparent until shown and turned with the game's landscape
 * orientation. Owned by its WebViewImpl; the observer is borrowed. Main thread only.
 */
class NMWebViewController : private platform::WebPageDelegate
{
public:
	/** How a navigation started. */
	enum NavigationType
	{
		NAVIGATION_LINK_CLICKED,
		NAVIGATION_FORM_SUBMITTED,
		NAVIGATION_BACK_FORWARD,
		NAVIGATION_RELOAD,
		NAVIGATION_FORM_RESUBMITTED,
		NAVIGATION_OTHER
	};

	/** The fade-in of show, in seconds. */
	static constexpr float SHOW_SECONDS = 0.7f;

	/** The view's frame: origin (x, y), size width x height, in points. */
	NMWebViewController(float x, float y, float width, float height);
	/** Takes the view off the screen; no observer call comes after this. */
	~NMWebViewController();

	/** Creates the (transparent) view over the game and turns it to the game's current orientation. */
	void loadView();
	void loadUrl(const lang::String& url);
	void reload();
	void show();
	void hide();
	void orientationChanged(int orientation);

	/** The navigation decision: whether the overlay itself loads the navigation. */
	bool shouldStartLoadWithRequest(const lang::String& url, NavigationType type);
	void webViewDidFinishLoad(const lang::String& title);
	void didFailLoadWithError();

	void setWebViewObserver(WebViewObserver* observer)		{ m_webViewObserver = observer; }
	WebViewObserver* webViewObserver() const				{ return m_webViewObserver; }
	/** The alpha the view is set to (a fade may still be on its way there). */
	float alpha() const;
	bool visible() const									{ return alpha() > 0; }
	bool loading() const;
	const AffineTransform& transform() const				{ return m_transform; }
	const lang::String& url() const							{ return m_url; }
	/** Null before loadView. */
	platform::WebPageView* view() const						{ return m_webView.get(); }

private:
	bool shouldStartLoad(const std::string& url, platform::WebNavigationType type) override;
	void didFinishLoad() override;
	void didFailLoad(const std::string& reason) override;

	float m_x, m_y, m_width, m_height;
	WebViewObserver* m_webViewObserver;
	AffineTransform m_transform;
	lang::String m_url;
	std::shared_ptr<platform::WebPageView> m_webView;
	// Answers of the page's scripts hold it weakly: none reaches a controller that is gone.
	std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);

	NMWebViewController(const NMWebViewController&);
	NMWebViewController& operator=(const NMWebViewController&);
};

} // pf

#endif
