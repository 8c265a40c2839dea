/*
 * Implements the window's GL context with two contexts on one window. The drawing context is
 * current between frames. present switches to a second context that shares its objects, updates
 * the compositor, draws the application's texture into the window with the views over it,
 * optionally captures the result to a PNG, swaps, and makes the drawing context current again, so
 * the caller can draw right after a successful present. The destructor frees the compositor's GL
 * objects with the present context current, before either context is deleted.
 */
#include "SdlDrawable.h"
#include "SdlApplication.h"
#include "SdlLibrary.h"
#include "WindowPicture.h"
#include "../PngWriter.h"
#include <platform/views/Screen.h>
#include <GLES/gl.h>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace platform {

SdlDrawable::SdlDrawable(SdlApplication& application, SDL_Window* window) :
	m_application(application),
	m_window(window)
{
	m_context = sdl().SDL_GL_CreateContext(window);
	if (!m_context)
		throw std::runtime_error(std::string("Can't create a GL context: ") + sdl().SDL_GetError());
	// SDL_GL_CreateContext left the first context current, so setting the share attribute just for
	// the second creation makes it share that context's objects, the texture among them. The
	// attribute is reset so that later contexts do not share.
	sdl().SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
	m_presentContext = sdl().SDL_GL_CreateContext(window);
	sdl().SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
	if (!m_presentContext)
	{
		// The destructor does not run when a constructor throws, so the first context is deleted
		// here.
		sdl().SDL_GL_DeleteContext(m_context);
		throw std::runtime_error(std::string("Can't create a shared GL context: ") + sdl().SDL_GetError());
	}
	// Frames are paced by the application's timer: a blocking swap would only add latency.
	sdl().SDL_GL_SetSwapInterval(0);
	sdl().SDL_GL_MakeCurrent(m_window, m_context);
}

SdlDrawable::~SdlDrawable()
{
	// The compositor's GL objects live in the present context, so it must be current while they
	// are freed.
	sdl().SDL_GL_MakeCurrent(m_window, m_presentContext);
	m_compositor.reset();
	sdl().SDL_GL_MakeCurrent(m_window, nullptr);
	sdl().SDL_GL_DeleteContext(m_presentContext);
	sdl().SDL_GL_DeleteContext(m_context);
}

bool SdlDrawable::makeCurrent()
{
	return sdl().SDL_GL_MakeCurrent(m_window, m_context) == 0;
}

bool SdlDrawable::isCurrent() const
{
	return sdl().SDL_GL_GetCurrentContext() == m_context;
}

void SdlDrawable::clearCurrent()
{
	sdl().SDL_GL_MakeCurrent(m_window, nullptr);
}

bool SdlDrawable::present(unsigned texture)
{
	// Flushing submits the drawing context's commands on the shared texture before the other
	// context samples it.
	glFlush();
	if (sdl().SDL_GL_MakeCurrent(m_window, m_presentContext) != 0)
		return false;
	m_compositor->update(m_application.screen());
	drawPicture(texture);
	// takeCapture hands out a path once, so each requested capture is written at most once. It is
	// read before the swap, while the back buffer still holds this frame.
	const std::string capturePath = m_application.takeCapture();
	if (!capturePath.empty())
		capture(capturePath);
	// A swap into a connection that has ended can spin in the GL library for good; the loop ends
	// the application before the next frame.
	if (m_application.displayGone())
		return false;
	sdl().SDL_GL_SwapWindow(m_window);
	// Fails when the drawing context cannot be made current again.
	return makeCurrent();
}

void SdlDrawable::drawPicture(unsigned texture)
{
	int width = 0, height = 0;
	sdl().SDL_GL_GetDrawableSize(m_window, &width, &height);
	glViewport(0, 0, width, height);
	glClearColor(0, 0, 0, 1);
	glClear(GL_COLOR_BUFFER_BIT);
	// A zero-sized drawable is only cleared, since placement divides by its size.
	if (width <= 0 || height <= 0)
		return;

	const ScreenCompositor::Placement placement =
		WindowPicture::placement(m_application.pictureRect(), width, height, m_application.screenRotation());
	m_compositor->present(m_application.screen(), texture, placement);
}

void SdlDrawable::capture(const std::string& path)
{
	int width = 0, height = 0;
	sdl().SDL_GL_GetDrawableSize(m_window, &width, &height);
	std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
	glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
	std::vector<uint8_t> picture(pixels.size());
	const size_t row = static_cast<size_t>(width) * 4;
	// GL rows run bottom to top, so copying row height-1-y to row y makes the PNG start at the
	// top.
	for (int y = 0; y < height; ++y)
		std::copy_n(&pixels[(height - 1 - y) * row], row, &picture[y * row]);
	// Every alpha byte is set to 255, so the PNG is opaque whatever the back buffer's alpha holds.
	for (size_t i = 3; i < picture.size(); i += 4)
		picture[i] = 255;
	std::string failure;
	// A failed write is reported to stderr and to the application, and the frame is still swapped.
	if (!PngWriter::write(path, width, height, picture, &failure))
	{
		std::fprintf(stderr, "Can't capture to %s: %s\n", path.c_str(), failure.c_str());
		m_application.captureFailed();
	}
}

} // platform
