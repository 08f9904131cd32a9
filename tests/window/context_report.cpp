// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// Reports on the program's GL context from outside it, which asks nothing of its own. Preloaded
// into the program, this eglSwapBuffers (the OpenGL ES build) and this glXSwapBuffers (the
// desktop build) look at the context before they pass each swap on:
// - at the first swap, GL_VERSION and GL_STENCIL_BITS go to the file that
//   QUILLMERE_CONTEXT_REPORT names, as two lines;
// - the first QUILLMERE_FRAME_COUNT frames, read from the back buffer just before they are
//   shown, go to the file that QUILLMERE_FRAME_DUMP names, as the line "width height frames"
//   followed by each frame's RGBA bytes, bottom row first, as glReadPixels gives them.
// Each file is written under a temporary name and renamed once complete, so a reader that finds
// it finds all of it.
#include <EGL/egl.h>
#include <GL/glx.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

// The GL entry points read through, from whichever GL library the program has loaded.
typedef const GLubyte *(*GetStringFunction)(GLenum);
typedef void (*GetIntegervFunction)(GLenum, GLint *);
typedef void (*ReadPixelsFunction)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void *);

// Bytes in one pixel as read: red, green, blue, alpha.
static const int bytesPerPixel = 4;

// The libraries' own swaps, which every call is passed on to; found at the first call.
static EGLBoolean (*realEglSwap)(EGLDisplay, EGLSurface) = nullptr;
static void (*realGlxSwap)(Display *, GLXDrawable) = nullptr;

// Swaps seen so far.
static long swaps = 0;

// The frames read so far, and the size of the first, pixels; all must have that size.
static std::vector<unsigned char> frames;
static int dumpWidth = 0;
static int dumpHeight = 0;

// Whether the frame dump has been written (or can no longer be).
static bool dumpDone = false;

// The entry point called name in the program's GL library.
template <typename Function>
static Function glEntry(const char *name)
{
    return (Function)dlsym(RTLD_DEFAULT, name);
}

// Writes size bytes of data to path, complete or not at all under that name.
static void writeWhole(const char *path, const void *data, size_t size)
{
    const std::string partial = std::string(path) + ".partial";
    FILE *file = fopen(partial.c_str(), "wb");
    if (!file)
        return;
    const bool written = fwrite(data, 1, size, file) == size;
    if (fclose(file) == 0 && written)
        rename(partial.c_str(), path);
}

// Writes the context's version and stencil bits to the report file, if one is asked for.
static void reportContext()
{
    const char *path = getenv("QUILLMERE_CONTEXT_REPORT");
    const GetStringFunction getString = glEntry<GetStringFunction>("glGetString");
    const GetIntegervFunction getIntegerv = glEntry<GetIntegervFunction>("glGetIntegerv");
    if (!path || !getString || !getIntegerv)
        return;
    const GLubyte *version = getString(GL_VERSION);
    GLint stencilBits = -1;
    getIntegerv(GL_STENCIL_BITS, &stencilBits);
    const std::string report = std::string(version ? (const char *)version : "(none)") + "\n" +
                               std::to_string(stencilBits) + "\n";
    writeWhole(path, report.data(), report.size());
}

// Reads the frame about to be shown, and writes the dump once it holds every frame asked for.
static void dumpFrame()
{
    const char *path = getenv("QUILLMERE_FRAME_DUMP");
    const char *count = getenv("QUILLMERE_FRAME_COUNT");
    const GetIntegervFunction getIntegerv = glEntry<GetIntegervFunction>("glGetIntegerv");
    const ReadPixelsFunction readPixels = glEntry<ReadPixelsFunction>("glReadPixels");
    if (dumpDone || !path || !count || !getIntegerv || !readPixels)
        return;
    const long wanted = atol(count);
    GLint viewport[4];
    getIntegerv(GL_VIEWPORT, viewport);
    if (swaps == 0) {
        dumpWidth = viewport[2];
        dumpHeight = viewport[3];
    }
    // A frame of another size ends the dump short; the reader sees the count it holds.
    if (viewport[2] == dumpWidth && viewport[3] == dumpHeight && swaps < wanted) {
        const size_t frameBytes = (size_t)dumpWidth * (size_t)dumpHeight * bytesPerPixel;
        frames.resize(frames.size() + frameBytes);
        readPixels(0, 0, dumpWidth, dumpHeight, GL_RGBA, GL_UNSIGNED_BYTE,
                   frames.data() + frames.size() - frameBytes);
        if (swaps + 1 < wanted)
            return;
    }
    const size_t frameBytes = (size_t)dumpWidth * (size_t)dumpHeight * bytesPerPixel;
    const std::string header = std::to_string(dumpWidth) + " " + std::to_string(dumpHeight) + " " +
                               std::to_string(frameBytes ? frames.size() / frameBytes : 0) + "\n";
    std::vector<unsigned char> whole(header.begin(), header.end());
    whole.insert(whole.end(), frames.begin(), frames.end());
    writeWhole(path, whole.data(), whole.size());
    dumpDone = true;
    frames.clear();
    frames.shrink_to_fit();
}

// What both swaps do before they pass the call on.
static void beforeSwap()
{
    if (swaps == 0)
        reportContext();
    dumpFrame();
    ++swaps;
}

extern "C" EGLBoolean eglSwapBuffers(EGLDisplay display, EGLSurface surface)
{
    if (!realEglSwap)
        realEglSwap = (EGLBoolean(*)(EGLDisplay, EGLSurface))dlsym(RTLD_NEXT, "eglSwapBuffers");
    beforeSwap();
    return realEglSwap(display, surface);
}

extern "C" void glXSwapBuffers(Display *display, GLXDrawable drawable)
{
    if (!realGlxSwap)
        realGlxSwap = (void (*)(Display *, GLXDrawable))dlsym(RTLD_NEXT, "glXSwapBuffers");
    beforeSwap();
    realGlxSwap(display, drawable);
}
