// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// Places beside the floor's edges in a picture of the program's window, on the floor or off it,
// that show the floor's grey or the black background at every pose: where they lie for a window
// size, and which of them a picture shows wrong.
#ifndef QUILLMERE_FLOOR_SAMPLES_H
#define QUILLMERE_FLOOR_SAMPLES_H

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "tests/support/wait_until.h"
#include "view_oracle.h"
#include "x_window.h"

// Distance of every sample from the floor's outline as drawn and from the window's edges,
// pixels: enough that rounding in the program's single-precision matrices cannot matter.
inline const double margin = 4.0;

// The floor's white at alpha 0.4 over the black background, 0.4 of 255, and the difference
// allowed in each channel, also for black.
inline const int floorGrey = 102;
inline const int tolerance = 3;

// The floor's corners, world units.
inline const WorldPoint nearLeft = { -3.0, 0.0, 3.0 };
inline const WorldPoint nearRight = { 3.0, 0.0, 3.0 };
inline const WorldPoint farLeft = { -3.0, 0.0, -3.0 };
inline const WorldPoint farRight = { 3.0, 0.0, -3.0 };

// A place `margin` pixels beside the floor's edge from corner `from` to corner `to`, at
// `along` of the way, on the floor (grey) or off it (black).
struct EdgeSample {
    const char *name;
    WorldPoint from;
    WorldPoint to;
    double along;
    bool onFloor;
};

// No sample lies where the cube or its mirror image can be at any pose: both stay within 0.87
// of their centres, which keep to the y axis between heights -2.02 and 2.02, and at the sizes
// the tests give the window the ray through every sample passes more than 1.3 from that
// stretch of the axis. The floor next to its near edge is left out, since the mirror image
// shows there near the top of its bounce.
// The side edges' places depend on the aspect ratio; the far edge's and the near edge's
// heights do not, but where along them a sample falls does.
inline const EdgeSample samples[] = {
    { "far edge at x = -2, on the floor", farLeft, farRight, 1.0 / 6.0, true },
    { "far edge at x = -2, beyond it", farLeft, farRight, 1.0 / 6.0, false },
    { "far edge at x = 2, on the floor", farLeft, farRight, 5.0 / 6.0, true },
    { "far edge at x = 2, beyond it", farLeft, farRight, 5.0 / 6.0, false },
    { "near edge at x = -1, beyond it", nearLeft, nearRight, 1.0 / 3.0, false },
    { "near edge at x = 1, beyond it", nearLeft, nearRight, 2.0 / 3.0, false },
    { "left edge at z = -1, on the floor", nearLeft, farLeft, 4.0 / 6.0, true },
    { "left edge at z = -1, beyond it", nearLeft, farLeft, 4.0 / 6.0, false },
    { "left edge at z = -2, on the floor", nearLeft, farLeft, 5.0 / 6.0, true },
    { "left edge at z = -2, beyond it", nearLeft, farLeft, 5.0 / 6.0, false },
    { "right edge at z = -1, on the floor", nearRight, farRight, 4.0 / 6.0, true },
    { "right edge at z = -1, beyond it", nearRight, farRight, 4.0 / 6.0, false },
    { "right edge at z = -2, on the floor", nearRight, farRight, 5.0 / 6.0, true },
    { "right edge at z = -2, beyond it", nearRight, farRight, 5.0 / 6.0, false },
};

// Where a sample lies in a width x height window.
inline WindowPoint placeOf(const EdgeSample &sample, int width, int height)
{
    return besideFloorEdge(sample.from, sample.to, sample.along,
                           sample.onFloor ? -margin : margin, width, height);
}

// Whether every channel of rgb lies within the tolerance of level.
inline bool hasLevel(uint32_t rgb, int level)
{
    for (int shift = 0; shift <= 16; shift += 8)
        if (abs((int)((rgb >> shift) & 0xff) - level) > tolerance)
            return false;
    return true;
}

// The samples that the picture shows in the wrong colour, one line each.
inline std::vector<std::string> wrongSamples(const Picture &picture)
{
    std::vector<std::string> wrong;
    for (const EdgeSample &sample : samples) {
        const WindowPoint at = placeOf(sample, picture.width, picture.height);
        const int x = (int)floor(at.x);
        const int y = (int)floor(at.y);
        uint32_t rgb = 0;
        const bool shown = pixelAt(picture, x, y, &rgb);
        if (shown && hasLevel(rgb, sample.onFloor ? floorGrey : 0))
            continue;
        char line[160];
        snprintf(line, sizeof line, "%s: pixel (%d, %d) is %06x, not %s", sample.name, x, y,
                 (unsigned)rgb, sample.onFloor ? "floor grey" : "black");
        wrong.push_back(shown ? line : sample.name + std::string(": off the screen"));
    }
    return wrong;
}

// Whether the window's picture shows every sample right within `seconds`; *wrong receives the
// samples that the last picture read showed wrong.
inline bool becomesRight(Display *display, Window window, double seconds,
                         std::vector<std::string> *wrong)
{
    return waitUntil(seconds, [&] {
        Picture picture;
        if (!readPicture(display, window, &picture))
            return false;
        *wrong = wrongSamples(picture);
        return wrong->empty();
    });
}

#endif
