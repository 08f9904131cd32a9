// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The largest picture the offscreen GL can draw.
#ifndef QUILLMERE_SNAPSHOT_SIZE_LIMITS_H
#define QUILLMERE_SNAPSHOT_SIZE_LIMITS_H

#include <string>

// The largest width and height, pixels, and the most pixels in all (0 when there is no such limit).
struct DrawLimits {
    int width;
    int height;
    long long pixels;
};

// The limits of the current context: GL_MAX_VIEWPORT_DIMS and the pbuffer limits that EGL
// reports for the context's configuration. Returns false with the reason in *error if EGL
// cannot say.
bool drawLimits(DrawLimits *limits, std::string *error);

// Why a width x height picture is beyond the limits, naming the size and the limit; empty when
// it fits.
std::string sizeProblem(int width, int height, const DrawLimits &limits);

#endif
