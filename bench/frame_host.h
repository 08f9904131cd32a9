// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The program's frame as its main loop draws it, and the least frame the driver can draw, in an
// offscreen OpenGL ES 1.1 context: what the offscreen benchmarks time, count and compare.
#ifndef QUILLMERE_FRAME_HOST_H
#define QUILLMERE_FRAME_HOST_H

#include <string>

// Reads "WIDTHxHEIGHT" (both positive) into *width and *height; false if it is not that.
bool parseSize(const char *text, int *width, int *height);

// Opens the context with a width x height pbuffer and sets the program's GL state: init, then
// reshape to that size. On failure returns false and says why in *error.
bool openScene(int width, int height, std::string *error);

// Gives the open context a width x height pbuffer and reshapes the view to it.
bool resizeScene(int width, int height, std::string *error);

// The driver's name and version, as the context reports them.
std::string driverDescription();

// One pass of the program's main loop: display, idle, then glFinish, so that the frame's
// drawing is done before the next begins.
void programFrame();

// The least frame at the same size: colour, depth and stencil cleared, then glFinish.
void clearFrame();

// count program frames in a row; the instruction count is taken inside this function alone.
void runFrames(int count);

#endif
