// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// A storm of resizes of the real program's window: 200 sizes in quick succession, among them a
// single pixel, a strip as wide as the screen and wider, a column as tall as the screen and the
// whole screen, then one ordinary size. The program, in each of its builds, must still be
// running, draw the right picture for that last size, and end with status 0 on the up key.
#include <string>
#include <vector>

// The fixture first: it includes GoogleTest before Xlib, whose macros None and Bool would break
// names of GoogleTest's own.
#include "running_program.h"

#include <X11/keysym.h>

#include "floor_samples.h"
#include "programs.h"
#include "tests/case_name.h"

namespace {

// Sizes in the storm.
const int stormSizes = 200;

// The ordinary size that ends it, pixels; the floor's samples all lie well inside it.
const int lastWidth = 400;
const int lastHeight = 320;

// How long the program may take to draw at the last size, seconds.
const double redrawTimeout = 30.0;

// A window size, pixels.
struct Size {
    unsigned width;
    unsigned height;
};

// The storm's sizes for a screen of the given size: the extremes in turn, with sizes of every
// shape between them.
std::vector<Size> storm(unsigned screenWidth, unsigned screenHeight)
{
    const Size extremes[] = {
        { 1, 1 },
        { screenWidth, 1 },
        { 1, screenHeight },
        { screenWidth, screenHeight },
        { 2 * screenWidth, 2 },
    };
    std::vector<Size> sizes;
    for (unsigned i = 0; sizes.size() < stormSizes; ++i) {
        if (i % 2 == 0)
            sizes.push_back(extremes[(i / 2) % (sizeof extremes / sizeof extremes[0])]);
        else
            sizes.push_back({ 1 + (37 * i) % screenWidth, 1 + (53 * i) % screenHeight });
    }
    return sizes;
}

class ResizeStorm : public RunningProgramWith<Program> {};

TEST_P(ResizeStorm, LeavesTheProgramRunningAndThePictureRightForTheLastSize)
{
    // Each resize is a round trip apart: the server has made it before the next is sent, and
    // the program meets the sizes as fast as it takes its events.
    for (const Size &size : storm(screenWidth, screenHeight)) {
        XResizeWindow(display, window, size.width, size.height);
        XSync(display, False);
    }
    XResizeWindow(display, window, lastWidth, lastHeight);
    XSync(display, False);
    ASSERT_TRUE(stillRuns());
    const Geometry place = geometryOf(display, window);
    ASSERT_EQ(place.width, lastWidth);
    ASSERT_EQ(place.height, lastHeight);

    std::vector<std::string> wrong;
    const bool right = becomesRight(display, window, redrawTimeout, &wrong);
    ASSERT_TRUE(keepsRunningAndAnimating());
    EXPECT_TRUE(right) << "after " << redrawTimeout << " s the picture at " << lastWidth << " x "
                       << lastHeight << " is still wrong";
    for (const std::string &line : wrong)
        ADD_FAILURE() << line;
    tapKeyOrFail(XK_Up);
    EXPECT_TRUE(endsWithStatusZero());
}

INSTANTIATE_TEST_SUITE_P(Programs, ResizeStorm, ::testing::ValuesIn(programs()), CaseName());

}  // namespace
