// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// EGL set-up on Mesa's surfaceless platform, and the GLUT doubles for the scene.
#include "offscreen/offscreen.h"

#include <stdio.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES/gl.h>

// The display, context and pbuffer in use; EGL_NO_* while closed.
static EGLDisplay display = EGL_NO_DISPLAY;
static EGLContext context = EGL_NO_CONTEXT;
static EGLSurface surface = EGL_NO_SURFACE;

// The frame-buffer configuration chosen at open, reused for every pbuffer.
static EGLConfig config = nullptr;

int offscreenSwaps = 0;
int offscreenRedisplays = 0;

// Records why a step failed, with EGL's error code, and returns false.
static bool fail(std::string *error, const char *what)
{
    char code[16];
    snprintf(code, sizeof code, "0x%04X", (unsigned)eglGetError());
    *error = std::string(what) + " failed (EGL error " + code + ")";
    return false;
}

// Creates a pbuffer of the given size and makes it current with the context.
static bool makeSurface(int width, int height, std::string *error)
{
    const EGLint attributes[] = { EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE };
    surface = eglCreatePbufferSurface(display, config, attributes);
    if (surface == EGL_NO_SURFACE)
        return fail(error, "eglCreatePbufferSurface");
    if (!eglMakeCurrent(display, surface, surface, context))
        return fail(error, "eglMakeCurrent");
    return true;
}

bool offscreenOpen(OffscreenApi api, int width, int height, std::string *error)
{
    const auto getPlatformDisplay =
        (PFNEGLGETPLATFORMDISPLAYEXTPROC)eglGetProcAddress("eglGetPlatformDisplayEXT");
    if (!getPlatformDisplay)
        return fail(error, "eglGetProcAddress(eglGetPlatformDisplayEXT)");
    display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr))
        return fail(error, "eglInitialize on the surfaceless platform");

    const bool gles = api == OffscreenApi::gles1;
    if (!eglBindAPI(gles ? EGL_OPENGL_ES_API : EGL_OPENGL_API))
        return fail(error, "eglBindAPI");
    const EGLint wanted[] = {
        EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
        EGL_RENDERABLE_TYPE, gles ? EGL_OPENGL_ES_BIT : EGL_OPENGL_BIT,
        EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8,
        EGL_DEPTH_SIZE, 16, EGL_STENCIL_SIZE, 1,
        EGL_NONE,
    };
    EGLint found = 0;
    if (!eglChooseConfig(display, wanted, &config, 1, &found) || found == 0)
        return fail(error, "eglChooseConfig for RGB with depth and stencil");

    const EGLint gles1[] = { EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE };
    context = eglCreateContext(display, config, EGL_NO_CONTEXT, gles ? gles1 : nullptr);
    if (context == EGL_NO_CONTEXT)
        return fail(error, "eglCreateContext");
    offscreenSwaps = 0;
    offscreenRedisplays = 0;
    return makeSurface(width, height, error);
}

bool offscreenResize(int width, int height, std::string *error)
{
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroySurface(display, surface);
    return makeSurface(width, height, error);
}

void offscreenClose()
{
    if (display == EGL_NO_DISPLAY)
        return;
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (surface != EGL_NO_SURFACE)
        eglDestroySurface(display, surface);
    if (context != EGL_NO_CONTEXT)
        eglDestroyContext(display, context);
    eglTerminate(display);
    display = EGL_NO_DISPLAY;
    context = EGL_NO_CONTEXT;
    surface = EGL_NO_SURFACE;
}

std::vector<unsigned char> offscreenPixels(int width, int height)
{
    std::vector<unsigned char> pixels((size_t)width * (size_t)height * 4);
    // Rows of any width arrive unpadded.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// A pbuffer has a single colour buffer, so presenting a frame is only counted.
extern "C" void glutSwapBuffers(void)
{
    ++offscreenSwaps;
}

// Offscreen hosts call idle and display themselves.
extern "C" void glutPostRedisplay(void)
{
    ++offscreenRedisplays;
}
