// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// Records what the program hands to a few GL entry points, then passes each call on to the
// real GL. Linked into a test executable, these definitions take the place of the library's.
#ifndef QUILLMERE_GL_SPY_H
#define QUILLMERE_GL_SPY_H

// Calls of glMultMatrixf, and the matrix of the latest, as sent.
extern int multMatrixCalls;
extern float lastMultMatrix[16];

// Calls of glTranslatef, and the arguments of the latest.
extern int translateCalls;
extern float lastTranslate[3];

// Calls of glDrawArrays.
extern int drawArraysCalls;

// Sets every count to zero.
void resetGlSpy();

#endif
