// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// A fixed number of the program's frames in an offscreen OpenGL ES 1.1 context, for callgrind to
// count instructions in: the measured frames all run inside runFrames, the warm-up frames
// outside it, so that collecting in runFrames alone counts the measured frames and nothing else.
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "bench/frame_host.h"
#include "offscreen/offscreen.h"

// Frames drawn before the measured ones: the driver builds its code for the frame's states here.
static const int warmUpFrames = 10;

int main(int argc, char **argv)
{
    int width = 0;
    int height = 0;
    const int frames = argc == 3 ? atoi(argv[2]) : 0;
    if (frames <= 0 || !parseSize(argv[1], &width, &height)) {
        fprintf(stderr, "usage: %s WIDTHxHEIGHT FRAMES\n", argv[0]);
        return 2;
    }
    std::string error;
    if (!openScene(width, height, &error)) {
        fprintf(stderr, "frame_instructions: %s\n", error.c_str());
        return 1;
    }
    for (int i = 0; i < warmUpFrames; ++i)
        programFrame();
    runFrames(frames);
    offscreenClose();
    return 0;
}
