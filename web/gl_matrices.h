// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The record of the browser build's matrix stacks (gl_matrices.cpp) that the GL layer's script
// reads at each draw, and where it is.
#ifndef QUILLMERE_GL_MATRICES_H
#define QUILLMERE_GL_MATRICES_H

// The top of each stack, 16 floats in columns as GL keeps them, in the same place whatever the
// stack's depth; and for each, whether it changed since the script last uploaded it (the
// script clears it then, and sets it for a new context).
struct SharedMatrices {
    float modelview[16];
    float projection[16];
    int modelviewChanged;
    int projectionChanged;
};

// Where the script finds the record: the build exports it as _quillmereGlMatrices.
extern "C" SharedMatrices* quillmereGlMatrices();

#endif
