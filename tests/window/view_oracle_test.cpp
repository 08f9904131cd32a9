// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The oracle's two directions agree: the line of sight through the place where a point lands
// passes through that point, and a point moved sideways off it lies that far from it.
#include "tests/case_name.h"
#include "view_oracle.h"

namespace {

// Agreement allowed between the two directions, world units: far below a pixel's width.
const double agreement = 1e-9;

// How far the second point lies beside the first, along the camera's side axis (x), world
// units.
const double besideDistance = 0.3;

// A point of the world in the plane x = 0, where the camera's side axis is square to every line
// of sight, and a window size.
struct SightCase {
    const char *name;
    WorldPoint point;
    int width;
    int height;
};

class SightLineTest : public ::testing::TestWithParam<SightCase> {};

TEST_P(SightLineTest, PassesThroughTheProjectedPointAndMissesOneBesideIt)
{
    const SightCase &row = GetParam();
    const WindowPoint at = projectToWindow(row.point, row.width, row.height);
    EXPECT_NEAR(distanceFromSightLine(at, row.point, row.width, row.height), 0.0, agreement);
    const WorldPoint beside = { row.point.x + besideDistance, row.point.y, row.point.z };
    EXPECT_NEAR(distanceFromSightLine(at, beside, row.width, row.height), besideDistance,
                agreement);
}

// Above, on and below the floor, in windows square, tall and wide.
INSTANTIATE_TEST_SUITE_P(
    Points, SightLineTest,
    ::testing::Values(SightCase{ "cubeTopSquare", { 0.0, 2.5, 0.0 }, 300, 300 },
                      SightCase{ "nearEdgeTall", { 0.0, 0.0, 3.0 }, 240, 320 },
                      SightCase{ "farEdgeWide", { 0.0, 0.0, -3.0 }, 640, 80 },
                      SightCase{ "mirrorCentreSquare", { 0.0, -2.02, 0.0 }, 300, 300 },
                      SightCase{ "mirrorCentreTall", { 0.0, -2.02, 0.0 }, 240, 320 }),
    CaseName());

} // namespace
