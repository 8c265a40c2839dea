/*
 * The floor of the game's start-up: what the GL itself costs for a first frame. Opens the
 * headless EGL display the game opens (Mesa's surfaceless platform), makes an OpenGL ES 1.1
 * context on a 1024 x 768 pbuffer, draws one textured, blended quad (the kind every sprite of
 * the game is) and waits for the GL to finish. bench/startup.sh times it beside the game's first
 * frame. Exit code 0 when the quad was drawn, 1 when a step failed (named on standard error).
 */
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES/gl.h>
#include <stdio.h>

/* The pbuffer: the game's screen as shown, in pixels. */
#define WIDTH 1024
#define HEIGHT 768

static int fail(const char* step)
{
	fprintf(stderr, "startup_floor: %s failed (EGL error 0x%x)\n", step, (unsigned)eglGetError());
	return 1;
}

int main(void)
{
	PFNEGLGETPLATFORMDISPLAYEXTPROC getPlatformDisplay =
		(PFNEGLGETPLATFORMDISPLAYEXTPROC)eglGetProcAddress("eglGetPlatformDisplayEXT");
	if (!getPlatformDisplay)
		return fail("eglGetProcAddress(eglGetPlatformDisplayEXT)");
	EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, NULL);
	if (display == EGL_NO_DISPLAY || !eglInitialize(display, NULL, NULL))
		return fail("eglInitialize");

	const EGLint configAttributes[] = {
		EGL_RENDERABLE_TYPE, EGL_OPENGL_ES_BIT,
		EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
		EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
		EGL_NONE
	};
	EGLConfig config;
	EGLint configs = 0;
	if (!eglChooseConfig(display, configAttributes, &config, 1, &configs) || configs < 1)
		return fail("eglChooseConfig");
	const EGLint surfaceAttributes[] = { EGL_WIDTH, WIDTH, EGL_HEIGHT, HEIGHT, EGL_NONE };
	EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
	if (surface == EGL_NO_SURFACE)
		return fail("eglCreatePbufferSurface");
	if (!eglBindAPI(EGL_OPENGL_ES_API))
		return fail("eglBindAPI");
	const EGLint contextAttributes[] = { EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE };
	EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
	if (context == EGL_NO_CONTEXT)
		return fail("eglCreateContext");
	if (!eglMakeCurrent(display, surface, surface, context))
		return fail("eglMakeCurrent");

	/* A 2 x 2 RGBA texture, half transparent, drawn over the cleared pbuffer. */
	static const GLubyte texels[2 * 2 * 4] = {
		255, 0, 0, 128,   0, 255, 0, 128,
		0, 0, 255, 128,   255, 255, 255, 128,
	};
	GLuint texture;
	glGenTextures(1, &texture);
	glBindTexture(GL_TEXTURE_2D, texture);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
	glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
	glEnable(GL_TEXTURE_2D);
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

	static const GLfloat corners[] = { -0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f };
	static const GLfloat uv[] = { 0.f, 0.f, 1.f, 0.f, 0.f, 1.f, 1.f, 1.f };
	glViewport(0, 0, WIDTH, HEIGHT);
	glClearColor(0.2f, 0.4f, 0.6f, 1.f);
	glClear(GL_COLOR_BUFFER_BIT);
	glEnableClientState(GL_VERTEX_ARRAY);
	glEnableClientState(GL_TEXTURE_COORD_ARRAY);
	glVertexPointer(2, GL_FLOAT, 0, corners);
	glTexCoordPointer(2, GL_FLOAT, 0, uv);
	glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
	glFinish();

	/* The centre pixel must show the quad, not the clear colour alone. */
	GLubyte pixel[4] = { 0, 0, 0, 0 };
	glReadPixels(WIDTH / 2, HEIGHT / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
	const int drawn = glGetError() == GL_NO_ERROR && !(pixel[0] == 51 && pixel[1] == 102 && pixel[2] == 153);

	glDeleteTextures(1, &texture);
	eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
	eglDestroyContext(display, context);
	eglDestroySurface(display, surface);
	eglTerminate(display);
	if (!drawn)
	{
		fprintf(stderr, "startup_floor: the quad did not reach the pbuffer\n");
		return 1;
	}
	return 0;
}
