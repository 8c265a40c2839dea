#ifndef PLATFORM_HEADLESSDRAWABLE_H
#define PLATFORM_HEADLESSDRAWABLE_H

#include <platform/GLContext.h>
#include <platform/HeadlessGLContext.h>
#include "../ScreenCompositor.h"
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class HeadlessApplication;

// The GL context of the headless application: surfaceless, its drawable only read back when a
// frame is captured, with the views over the game laid over what is read. Owned by the view that
// draws with it.
class HeadlessDrawable : public GLContext
{
public:
	explicit HeadlessDrawable(HeadlessApplication& application);
	~HeadlessDrawable() override;

	bool makeCurrent() override;
	bool isCurrent() const override;
	void clearCurrent() override;
	bool present(unsigned texture) override;

	int presents() const { return m_presents; }
	// The last presented texture's pixels as GL reads them (rows bottom to top), with the views that
	// show laid over them in 8-bit RGBA; empty before the first present.
	std::vector<uint8_t> readPresented();

private:
	// Reads the framebuffer bound in the current context.
	std::vector<uint8_t> readBound() const;
	// Reads the presented picture with the views laid over it, drawn with the present context into
	// a texture of its own; leaves the game's context current.
	std::vector<uint8_t> readComposed();

	HeadlessApplication& m_application;
	HeadlessGLContext m_context;
	// Made at the first present; its texture is of the game's share group.
	std::unique_ptr<ScreenCompositor> m_compositor;
	// Lays the views over what is read, made when a read first finds views: the game's own context
	// keeps its GL state untouched. Its framebuffer and the texture of the views laid over the
	// picture belong to it.
	std::unique_ptr<HeadlessGLContext> m_presentContext;
	unsigned m_composedFramebuffer = 0;
	unsigned m_composedTexture = 0;
	unsigned m_presented = 0;
	// Belongs to the game's context.
	unsigned m_readFramebuffer = 0;
	int m_presents = 0;
};

} // platform

#endif
