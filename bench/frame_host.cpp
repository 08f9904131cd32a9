// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The frames that the offscreen benchmarks run, in the program's own GL state.
#include "bench/frame_host.h"

#include <stdio.h>

#include "app/app.h"
#include "gles.h"
#include "offscreen/offscreen.h"
#include "scene/scene.h"

bool parseSize(const char *text, int *width, int *height)
{
    char rest = 0;
    // The trailing %c converts only if something follows the height: "240x320" gives 2 and passes,
    // "240x320x" gives 3 and fails. The outputs may already be overwritten when the result is
    // false.
    return sscanf(text, "%dx%d%c", width, height, &rest) == 2 && *width > 0 && *height > 0;
}

bool openScene(int width, int height, std::string *error)
{
    if (!offscreenOpen(OffscreenApi::gles1, width, height, error))
        return false;
    init();
    reshape(width, height);
    return true;
}

bool resizeScene(int width, int height, std::string *error)
{
    if (!offscreenResize(width, height, error))
        return false;
    // Of the state set in openScene, only the viewport and projection depend on the size, so init
    // is not repeated.
    reshape(width, height);
    return true;
}

std::string driverDescription()
{
    const char *renderer = (const char *)glGetString(GL_RENDERER);
    const char *version = (const char *)glGetString(GL_VERSION);
    // glGetString returns null when no context is current, and a std::string must not be built
    // from null.
    return std::string(renderer ? renderer : "?") + ", " + (version ? version : "?");
}

void programFrame()
{
    display();
    idle();
    glFinish();
}

void clearFrame()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // Blocks until the clear is carried out; without it a timing could cover little more than
    // queueing the commands.
    glFinish();
}

void runFrames(int count)
{
    for (int i = 0; i < count; ++i)
        programFrame();
}
