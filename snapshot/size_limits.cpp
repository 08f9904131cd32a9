// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The size limits of the current GL context and of its EGL pbuffers.
#include "snapshot/size_limits.h"

#include <EGL/egl.h>
#include <GLES/gl.h>

#include <algorithm>

// The EGL configuration of the current context, or nullptr if EGL cannot say.
static EGLConfig currentConfig(EGLDisplay display)
{
    EGLint id = 0;
    // With no current context this query fails too, so the caller gets nullptr rather than a
    // config for id 0.
    if (!eglQueryContext(display, eglGetCurrentContext(), EGL_CONFIG_ID, &id))
        return nullptr;
    // EGL ignores every other attribute once EGL_CONFIG_ID is given, so the default window-surface
    // requirement cannot rule out a pbuffer-only configuration.
    const EGLint wanted[] = { EGL_CONFIG_ID, id, EGL_NONE };
    EGLConfig config = nullptr;
    EGLint found = 0;
    // eglChooseConfig also succeeds when nothing matches, so the count has to be tested as well.
    if (!eglChooseConfig(display, wanted, &config, 1, &found) || found != 1)
        return nullptr;
    return config;
}

bool drawLimits(DrawLimits *limits, std::string *error)
{
    GLint viewport[2] = { 0, 0 };
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    const EGLDisplay display = eglGetCurrentDisplay();
    const EGLConfig config = currentConfig(display);
    EGLint pbufferWidth = 0, pbufferHeight = 0, pbufferPixels = 0;
    // A null config short-circuits the queries, and *limits stays untouched on any failure.
    if (!config || !eglGetConfigAttrib(display, config, EGL_MAX_PBUFFER_WIDTH, &pbufferWidth) ||
        !eglGetConfigAttrib(display, config, EGL_MAX_PBUFFER_HEIGHT, &pbufferHeight) ||
        !eglGetConfigAttrib(display, config, EGL_MAX_PBUFFER_PIXELS, &pbufferPixels)) {
        *error = "EGL does not report the pbuffer limits of its configuration";
        return false;
    }
    // A picture has to fit both the viewport and the pbuffer: 16384 against 8192 gives 8192.
    limits->width = std::min(viewport[0], pbufferWidth);
    limits->height = std::min(viewport[1], pbufferHeight);
    // Mesa reports no pixel limit, as 0.
    limits->pixels = pbufferPixels;
    return true;
}

std::string sizeProblem(int width, int height, const DrawLimits &limits)
{
    const std::string size = "--size \"" + std::to_string(width) + "x" + std::to_string(height) + "\": ";
    if (width > limits.width || height > limits.height)
        return size + "larger than this GL can draw (at most " + std::to_string(limits.width) + "x" +
               std::to_string(limits.height) + ")";
    // Both sides can fit and the area still be too large: under 8192x8192 and 16777216 pixels,
    // 8192x4096 is refused. The cast comes before the multiplication because 65536 * 65536
    // overflows a 32-bit int.
    if (limits.pixels > 0 && (long long)width * height > limits.pixels)
        return size + "more pixels than this GL can draw (at most " + std::to_string(limits.pixels) +
               ")";
    return "";
}
