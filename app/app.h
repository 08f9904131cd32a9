// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// Application shell: the GL set-up and the callbacks that do not draw. main, which installs
// them, is the program's entry on Linux and is called by WinMain on the device.
#ifndef QUILLMERE_APP_H
#define QUILLMERE_APP_H

#include "gles.h"

// The frame buffer that the scene needs, requested both ways: as a display string, and as mode
// bits (RGB, double-buffered, with depth and stencil).
static const char displayString[] = "stencil>=1 rgb depth double";
static const unsigned int displayMode = GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH | GLUT_STENCIL;

// Value of the menu's "Quit" entry.
static const int quitEntry = 1;

// Puts GL into the state that every frame relies on; needs the window's context current.
void init(void);

// GLUT reshape callback: one perspective projection for the new size, modelview current.
void reshape(int width, int height);

// GLUT special-key callback: the up key ends the program.
void special(int key, int x, int y);

// GLUT menu callback: the "Quit" entry ends the program.
void menu(int value);

#endif
