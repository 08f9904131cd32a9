// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The camera's projection in double precision, and the floor's outline as drawn.
#include "view_oracle.h"

#include <math.h>

#include <algorithm>

// Vertical field of view, degrees.
static const double fieldOfView = 45.0;

// Degrees to radians.
static const double radiansPerDegree = 3.14159265358979323846 / 180.0;

// The eye, the point it looks at, and the up direction, world units.
static const WorldPoint eye = { 0.0, 3.0, 7.0 };
static const WorldPoint centre = { 0.0, 0.0, 0.0 };
static const WorldPoint up = { 0.0, 1.0, 0.0 };

// The floor's corners in order round its outline, world units.
static const WorldPoint floorCorners[4] = {
    { -3.0, 0.0, 3.0 },
    { 3.0, 0.0, 3.0 },
    { 3.0, 0.0, -3.0 },
    { -3.0, 0.0, -3.0 },
};

// a - b.
static WorldPoint minus(WorldPoint a, WorldPoint b)
{
    return { a.x - b.x, a.y - b.y, a.z - b.z };
}

// The dot product of a and b.
static double dot(WorldPoint a, WorldPoint b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The cross product a x b.
static WorldPoint cross(WorldPoint a, WorldPoint b)
{
    return { a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x };
}

// a scaled to length 1.
static WorldPoint unit(WorldPoint a)
{
    const double length = sqrt(dot(a, a));
    return { a.x / length, a.y / length, a.z / length };
}

// Distance in pixels from p to the segment from a to b.
static double distanceToSegment(WindowPoint p, WindowPoint a, WindowPoint b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double t =
        std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The camera's axes: forward, side and up, as the viewing transform builds them.
static void cameraAxes(WorldPoint *forward, WorldPoint *side, WorldPoint *upward)
{
    *forward = unit(minus(centre, eye));
    *side = unit(cross(*forward, up));
    *upward = cross(*side, *forward);
}

// The projection's scale of the vertical, the cotangent of half the field of view.
static double focalScale()
{
    return 1.0 / tan(fieldOfView / 2.0 * radiansPerDegree);
}

WindowPoint projectToWindow(WorldPoint point, int width, int height)
{
    WorldPoint forward, side, upward;
    cameraAxes(&forward, &side, &upward);
    const WorldPoint offset = minus(point, eye);

    const double focal = focalScale();
    const double aspect = (double)width / (double)height;
    const double depth = dot(forward, offset);
    const double ndcX = focal / aspect * dot(side, offset) / depth;
    const double ndcY = focal * dot(upward, offset) / depth;
    // Window rows count down from the top; GL's count up from the bottom.
    return { (ndcX + 1.0) * width / 2.0, height - (ndcY + 1.0) * height / 2.0 };
}

WindowPoint besideFloorEdge(WorldPoint from, WorldPoint to, double along, double outward,
                            int width, int height)
{
    const WindowPoint a = projectToWindow(from, width, height);
    const WindowPoint b = projectToWindow(to, width, height);
    const WorldPoint onEdge = { from.x + along * (to.x - from.x), from.y + along * (to.y - from.y),
                                from.z + along * (to.z - from.z) };
    const WindowPoint p = projectToWindow(onEdge, width, height);
    const WindowPoint middle = projectToWindow(centre, width, height);

    const double length = hypot(b.x - a.x, b.y - a.y);
    double nx = -(b.y - a.y) / length;
    double ny = (b.x - a.x) / length;
    // The floor is convex on the screen, so its drawn centre lies on the inner side of each edge.
    if (nx * (p.x - middle.x) + ny * (p.y - middle.y) < 0.0) {
        nx = -nx;
        ny = -ny;
    }
    return { p.x + outward * nx, p.y + outward * ny };
}

double distanceToFloorOutline(WindowPoint point, int width, int height)
{
    double nearest = INFINITY;
    for (int i = 0; i < 4; ++i)
        nearest = std::min(nearest,
                           distanceToSegment(point, projectToWindow(floorCorners[i], width, height),
                                             projectToWindow(floorCorners[(i + 1) % 4], width,
                                                             height)));
    return nearest;
}

double distanceFromSightLine(WindowPoint through, WorldPoint point, int width, int height)
{
    WorldPoint forward, side, upward;
    cameraAxes(&forward, &side, &upward);
    const double focal = focalScale();
    const double aspect = (double)width / (double)height;
    // projectToWindow undone for a point at unit depth along the viewing axis.
    const double ndcX = 2.0 * through.x / width - 1.0;
    const double ndcY = 1.0 - 2.0 * through.y / height;
    const double sideways = ndcX * aspect / focal;
    const double upwards = ndcY / focal;
    const WorldPoint sight = unit({ forward.x + sideways * side.x + upwards * upward.x,
                                    forward.y + sideways * side.y + upwards * upward.y,
                                    forward.z + sideways * side.z + upwards * upward.z });
    const WorldPoint apart = cross(minus(point, eye), sight);
    return sqrt(dot(apart, apart));
}
