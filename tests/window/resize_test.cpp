// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// After resizes of the real program's window the picture is drawn for the latest size: the
// floor's edges lie where the camera puts them at that size's aspect ratio, worked out here in
// double precision, whatever the sizes before it were; in both builds of the program.
#include <math.h>
#include <stdio.h>

#include <string>
#include <vector>

// The fixture first: it includes GoogleTest before Xlib, whose macros None and Bool would break
// names of GoogleTest's own.
#include "running_program.h"

#include "floor_samples.h"
#include "tests/case_name.h"
#include "view_oracle.h"
#include "x_window.h"

namespace {

// How long the program may take to draw at a new size, seconds.
const double redrawTimeout = 10.0;

// A window size, pixels.
struct Size {
    int width;
    int height;
};

// Sizes given to the window one right after the other, without waiting for a frame between.
struct ResizeCase {
    const char *name;
    std::vector<Size> sizes;
};

using ResizeTest = RunningProgramWith<ProgramCase<ResizeCase>>;

TEST_P(ResizeTest, FloorEdgesLieWhereTheLatestSizePutsThem)
{
    const ResizeCase &resizes = GetParam().row;
    for (const Size &size : resizes.sizes)
        XResizeWindow(display, window, (unsigned)size.width, (unsigned)size.height);
    XSync(display, False);
    const Geometry place = geometryOf(display, window);
    if (!resizes.sizes.empty()) {
        ASSERT_EQ(place.width, resizes.sizes.back().width);
        ASSERT_EQ(place.height, resizes.sizes.back().height);
    }
    for (const EdgeSample &sample : samples) {
        const WindowPoint at = placeOf(sample, place.width, place.height);
        ASSERT_TRUE(at.x >= margin && at.y >= margin && at.x <= place.width - margin &&
                    at.y <= place.height - margin)
            << sample.name << " lies too near the window's edge at " << place.width << " x "
            << place.height;
        ASSERT_GE(distanceToFloorOutline(at, place.width, place.height), margin - 1e-9)
            << sample.name << " lies too near another edge of the floor";
    }

    std::vector<std::string> wrong;
    const bool right = becomesRight(display, window, redrawTimeout, &wrong);
    EXPECT_TRUE(right) << "after " << redrawTimeout << " s the picture at " << place.width
                       << " x " << place.height << " is still wrong";
    for (const std::string &line : wrong)
        ADD_FAILURE() << line;
}

// Each last size has an aspect ratio far from the ones before it, so that a picture left at an
// earlier size's projection or viewport would put the floor's side edges well off the samples.
INSTANTIATE_TEST_SUITE_P(
    Sizes, ResizeTest,
    ::testing::ValuesIn(acrossPrograms<ResizeCase>({
        { "asOpened", {} },
        { "largerThenSmaller", { { 600, 300 }, { 240, 200 } } },
        { "smallerThenLarger", { { 200, 200 }, { 640, 400 } } },
        { "veryThin", { { 480, 360 }, { 640, 80 } } },
        { "afterVeryThin", { { 640, 80 }, { 400, 320 } } },
    })),
    CaseName());

} // namespace
