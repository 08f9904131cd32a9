// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// An offscreen GL context for hosts without a display server: EGL on Mesa's surfaceless
// platform, drawing into a pbuffer with depth and stencil. The scene runs in it unchanged;
// the two GLUT calls it makes are answered by doubles that count them.
#ifndef QUILLMERE_OFFSCREEN_H
#define QUILLMERE_OFFSCREEN_H

#include <string>
#include <vector>

// Which GL the context speaks: OpenGL ES 1.1 (Common profile), or desktop GL.
enum class OffscreenApi { gles1, desktop };

// Creates the context and a width x height pbuffer and makes them current. On failure returns
// false and says why in *error.
bool offscreenOpen(OffscreenApi api, int width, int height, std::string *error);

// Replaces the pbuffer by one of the new size; the context and its GL state stay.
bool offscreenResize(int width, int height, std::string *error);

// Releases the pbuffer, the context and the display.
void offscreenClose();

// The colour buffer as 8-bit RGBA rows, bottom row first, as glReadPixels gives them.
std::vector<unsigned char> offscreenPixels(int width, int height);

// How often the scene called glutSwapBuffers and glutPostRedisplay since the context was opened.
extern int offscreenSwaps;
extern int offscreenRedisplays;

#endif
