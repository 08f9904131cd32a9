// After resizes of the real program's window the picture is drawn for the latest size: the
// floor's edges lie where the camera puts them at that size's aspect ratio, worked out here in
// double precision, whatever the sizes before it were.
#include <math.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "../case_name.h"
#include "running_program.h"
#include "view_oracle.h"
#include "wait_until.h"
#include "x_window.h"

namespace {

// Distance of every sample from the floor's outline as drawn and from the window's edges,
// pixels: enough that rounding in the program's single-precision matrices cannot matter.
const double margin = 4.0;

// The floor's white at alpha 0.4 over the black background, 0.4 of 255, and the difference
// allowed in each channel, also for black.
const int floorGrey = 102;
const int tolerance = 3;

// How long the program may take to draw at a new size, seconds.
const double redrawTimeout = 10.0;

// The floor's corners, world units.
const WorldPoint nearLeft = { -3.0, 0.0, 3.0 };
const WorldPoint nearRight = { 3.0, 0.0, 3.0 };
const WorldPoint farLeft = { -3.0, 0.0, -3.0 };
const WorldPoint farRight = { 3.0, 0.0, -3.0 };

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
// below the ray through every sample passes more than 1.3 from that stretch of the axis. The floor next
// to its near edge is left out, since the mirror image shows there near the top of its bounce.
// The side edges' places depend on the aspect ratio; the far edge's and the near edge's
// heights do not, but where along them a sample falls does.
const EdgeSample samples[] = {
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

// Names the case in GoogleTest's messages.
void PrintTo(const ResizeCase &resizes, std::ostream *out)
{
    *out << resizes.name;
}

class ResizeTest : public RunningProgram, public ::testing::WithParamInterface<ResizeCase> {};

// Where a sample lies in a width x height window.
WindowPoint placeOf(const EdgeSample &sample, int width, int height)
{
    return besideFloorEdge(sample.from, sample.to, sample.along,
                           sample.onFloor ? -margin : margin, width, height);
}

// Whether every channel of rgb lies within the tolerance of level.
bool hasLevel(uint32_t rgb, int level)
{
    for (int shift = 0; shift <= 16; shift += 8)
        if (abs((int)((rgb >> shift) & 0xff) - level) > tolerance)
            return false;
    return true;
}

// The samples that the picture shows in the wrong colour, one line each.
std::vector<std::string> wrongSamples(const Picture &picture)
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

TEST_P(ResizeTest, FloorEdgesLieWhereTheLatestSizePutsThem)
{
    const ResizeCase &resizes = GetParam();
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
    const bool right = waitUntil(redrawTimeout, [&] {
        Picture picture;
        if (!readPicture(display, window, &picture))
            return false;
        wrong = wrongSamples(picture);
        return wrong.empty();
    });
    EXPECT_TRUE(right) << "after " << redrawTimeout << " s the picture at " << place.width
                       << " x " << place.height << " is still wrong";
    for (const std::string &line : wrong)
        ADD_FAILURE() << line;
}

// Each last size has an aspect ratio far from the ones before it, so that a picture left at an
// earlier size's projection or viewport would put the floor's side edges well off the samples.
INSTANTIATE_TEST_SUITE_P(
    Sizes, ResizeTest,
    ::testing::Values(ResizeCase{ "asOpened", {} },
                      ResizeCase{ "largerThenSmaller", { { 600, 300 }, { 240, 200 } } },
                      ResizeCase{ "smallerThenLarger", { { 200, 200 }, { 640, 400 } } },
                      ResizeCase{ "veryThin", { { 480, 360 }, { 640, 80 } } },
                      ResizeCase{ "afterVeryThin", { { 640, 80 }, { 400, 320 } } }),
    CaseName());

} // namespace
