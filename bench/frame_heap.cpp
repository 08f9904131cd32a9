// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// Heap calls per frame after start-up, at each size given, counted over every thread of the
// process while the program's frames run in an offscreen OpenGL ES 1.1 context, and attributed
// to the executable (the program's code and this host) or to the driver's libraries; beside
// them, the heap calls of the least frame (clear and finish) and of a frame of as many bare
// draws, which are the driver's alone. Prints a Markdown table.
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "bench/frame_host.h"
#include "bench/heap_count.h"
#include "gles.h"
#include "offscreen/offscreen.h"
#include "scene/scene.h"

// Frames drawn at each size before counting: the driver's start-up work happens in these.
static const int warmUpFrames = 10;

// A strip of four vertices across the middle of the view.
static const float stripVertices[12] = {
    -0.5f, -0.5f, 0.0f,
     0.5f, -0.5f, 0.0f,
    -0.5f,  0.5f, 0.0f,
     0.5f,  0.5f, 0.0f,
};

// The allocator, called through a volatile pointer so that the compiler cannot drop the
// calls of the self-check as unused.
static void *(*volatile allocate)(size_t) = malloc;
static void (*volatile release)(void *) = free;

// Checks that the counting is in effect and attributes a call of this host to the executable:
// one malloc and one free must give two calls, both the executable's.
static bool countingWorks()
{
    heapCountStart();
    release(allocate(64));
    const HeapCounts counts = heapCountStop();
    return counts.calls == 2 && counts.fromExecutable == 2;
}

// The driver's libraries that made calls, with the number of calls of each, per frame.
static std::string libraryShares(const HeapCounts &counts, int frames)
{
    std::string shares;
    for (const auto &library : counts.fromLibrary) {
        char share[32];
        snprintf(share, sizeof share, " %.2f", (double)library.second / frames);
        shares += (shares.empty() ? "" : ";") + library.first.substr(library.first.rfind('/') + 1) + share;
    }
    return shares.empty() ? "none" : shares;
}

// As many draws as the program's frame makes, each a strip of four vertices from a client-side
// array, and nothing else: clear, the strips in the GL state that init leaves, finish. What the
// driver allocates for the draws alone.
static void bareDrawsFrame()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glVertexPointer(3, GL_FLOAT, 0, stripVertices);
    for (int i = 0; i < drawsPerFrame; ++i)
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glFinish();
}

// Counts the heap calls of the given number of frames, after the warm-up frames.
static HeapCounts countFrames(void (*frame)(), int frames)
{
    for (int i = 0; i < warmUpFrames; ++i)
        frame();
    heapCountStart();
    for (int i = 0; i < frames; ++i)
        frame();
    return heapCountStop();
}

int main(int argc, char **argv)
{
    const int frames = argc > 2 ? atoi(argv[1]) : 0;
    if (frames <= 0) {
        fprintf(stderr, "usage: %s FRAMES WIDTHxHEIGHT...\n", argv[0]);
        return 2;
    }
    heapCountPrime();
    if (!countingWorks()) {
        fprintf(stderr, "frame_heap: the heap calls are not being counted\n");
        return 1;
    }
    std::string error;
    printf("| size | heap calls per frame | by the executable | by the driver | by library "
           "| least frame | %d bare draws |\n", drawsPerFrame);
    printf("|---|---|---|---|---|---|---|\n");
    for (int arg = 2; arg < argc; ++arg) {
        int width = 0;
        int height = 0;
        if (!parseSize(argv[arg], &width, &height)) {
            fprintf(stderr, "frame_heap: not a size: %s\n", argv[arg]);
            return 2;
        }
        const bool ready = arg == 2 ? openScene(width, height, &error) : resizeScene(width, height, &error);
        if (!ready) {
            fprintf(stderr, "frame_heap: %s\n", error.c_str());
            return 1;
        }
        const HeapCounts program = countFrames(programFrame, frames);
        const HeapCounts least = countFrames(clearFrame, frames);
        const HeapCounts bare = countFrames(bareDrawsFrame, frames);
        if (program.unattributed > 0) {
            fprintf(stderr, "frame_heap: %ld calls at %s beyond the record; use fewer frames\n",
                    program.unattributed, argv[arg]);
            return 1;
        }
        printf("| %dx%d | %.2f | %.2f | %.2f | %s | %.2f | %.2f |\n", width, height,
               (double)program.calls / frames, (double)program.fromExecutable / frames,
               (double)(program.calls - program.fromExecutable) / frames, libraryShares(program, frames).c_str(),
               (double)least.calls / frames, (double)bare.calls / frames);
    }
    offscreenClose();
    return 0;
}
