#ifndef PLATFORM_VIEWS_IMAGEVIEW_H
#define PLATFORM_VIEWS_IMAGEVIEW_H

#include <platform/views/Bitmap.h>
#include <platform/views/View.h>

namespace platform {

// A view that shows a picture scaled to fill its bounds; nothing without one. Shared like any view.
class ImageView : public View
{
public:
	explicit ImageView(const Rect& frame = Rect(), std::shared_ptr<const Bitmap> image = nullptr);

	const std::shared_ptr<const Bitmap>& image() const { return m_image; }
	void setImage(std::shared_ptr<const Bitmap> image);

protected:
	void draw(Painter& painter) const override;
	bool drawsContent() const override { return m_image != nullptr; }

private:
	std::shared_ptr<const Bitmap> m_image;
};

} // platform

#endif
