// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// Where the floor lands in a window of a given size, worked out in double precision from the
// camera's definition (45 degree vertical field of view, aspect width / height, eye (0, 3, 7)
// looking at the origin with y up, viewport the whole window), independently of the program's
// own single-precision matrices.
#ifndef QUILLMERE_VIEW_ORACLE_H
#define QUILLMERE_VIEW_ORACLE_H

// A point in a window, pixels: x from its left edge, y down from its top edge. The pixel that
// holds it is (floor(x), floor(y)).
struct WindowPoint {
    double x;
    double y;
};

// A point of the world.
struct WorldPoint {
    double x;
    double y;
    double z;
};

// Where a world point lands in a width x height window.
WindowPoint projectToWindow(WorldPoint point, int width, int height);

// The point `along` of the way from the floor corner `from` to the neighbouring corner `to`,
// moved `outward` pixels at right angles to that edge as drawn, away from the floor (a negative
// distance moves it onto the floor).
WindowPoint besideFloorEdge(WorldPoint from, WorldPoint to, double along, double outward,
                            int width, int height);

// Distance in pixels from a window point to the nearest edge of the floor as drawn.
double distanceToFloorOutline(WindowPoint point, int width, int height);

// Distance in world units from a world point to the line of sight through a window point: below
// the radius of a ball round that point, the ball covers the window point.
double distanceFromSightLine(WindowPoint through, WorldPoint point, int width, int height);

#endif
