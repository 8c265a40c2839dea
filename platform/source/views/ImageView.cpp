/*
 * Shows a decoded Bitmap drawn into the view's bounds. setImage replaces it and asks for a redraw,
 * and a null image draws nothing.
 */
#include <platform/views/ImageView.h>
#include "cairo/Painter.h"

namespace platform {

ImageView::ImageView(const Rect& frame, std::shared_ptr<const Bitmap> image) :
	View(frame),
	m_image(std::move(image))
{
}

void ImageView::setImage(std::shared_ptr<const Bitmap> image)
{
	m_image = std::move(image);
	setNeedsDisplay();
}

void ImageView::draw(Painter& painter) const
{
	if (m_image)
		painter.drawPixels(m_image->pixels(), m_image->width(), m_image->height(), m_image->stride(), bounds());
}

} // platform
