// Region checks for a frame: every pixel far enough from an outline to be unambiguous is
// classed as background, bare floor, floor over the mirror image, or real cube, and must have
// that region's colour.
#include "frame_checks.h"

#include <math.h>
#include <stdio.h>

#include <algorithm>

#include "app/app.h"
#include "camera/camera.h"
#include "gles.h"

// Pixels closer than this to an outline are left unchecked: rasterisation and smoothing decide them.
static const double edgeMargin = 1.5;

// Allowed difference, in 8-bit steps, between a channel and the value that blending predicts.
static const int channelTolerance = 3;

// Fewest pixels a region must have at the poses checked, so that a check cannot pass empty.
static const int leastRegionPixels = 20;

// The floor's grey, 0.4 of full white, in 8-bit steps.
static const int floorGrey = 102;

namespace {

struct Point {
    double x;
    double y;
};

typedef std::vector<Point> Polygon;

}  // namespace

// Window coordinates of a world point: bottom-left origin, as glReadPixels counts rows.
static Point project(const FrameView &view, const double world[3])
{
    double eye[4];
    for (int row = 0; row < 4; ++row)
        eye[row] = view.modelview[row] * world[0] + view.modelview[4 + row] * world[1] +
                   view.modelview[8 + row] * world[2] + view.modelview[12 + row];
    double clip[4];
    for (int row = 0; row < 4; ++row)
        clip[row] = view.projection[row] * eye[0] + view.projection[4 + row] * eye[1] +
                    view.projection[8 + row] * eye[2] + view.projection[12 + row] * eye[3];
    return { (clip[0] / clip[3] + 1.0) * 0.5 * view.width,
             (clip[1] / clip[3] + 1.0) * 0.5 * view.height };
}

// Rotates p by angle degrees about a unit axis, as glRotatef does.
static void rotate(double p[3], double angle, const double axis[3])
{
    const double a = angle * M_PI / 180.0;
    const double c = cos(a), s = sin(a);
    const double d = axis[0] * p[0] + axis[1] * p[1] + axis[2] * p[2];
    const double q[3] = {
        p[0] * c + (axis[1] * p[2] - axis[2] * p[1]) * s + axis[0] * d * (1 - c),
        p[1] * c + (axis[2] * p[0] - axis[0] * p[2]) * s + axis[1] * d * (1 - c),
        p[2] * c + (axis[0] * p[1] - axis[1] * p[0]) * s + axis[2] * d * (1 - c),
    };
    std::copy(q, q + 3, p);
}

// Counter-clockwise convex hull (monotone chain).
static Polygon hull(Polygon points)
{
    std::sort(points.begin(), points.end(),
              [](const Point &a, const Point &b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    const auto turn = [](const Point &o, const Point &a, const Point &b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    Polygon h(2 * points.size());
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && turn(h[k - 2], h[k - 1], points[i]) <= 0)
            --k;
        h[k++] = points[i];
    }
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && turn(h[k - 2], h[k - 1], points[i]) <= 0)
            --k;
        h[k++] = points[i];
    }
    h.resize(k - 1);
    return h;
}

// The outline on the screen of the cube at the pose, mirrored in the floor plane or not.
static Polygon cubeOutline(const FrameView &view, float cubeHeight, float xrot, float yrot, bool mirrored)
{
    static const double xAxis[3] = { 1, 0, 0 };
    static const double yAxis[3] = { 0, 1, 0 };
    Polygon corners;
    for (int i = 0; i < 8; ++i) {
        double p[3] = { (i & 1) ? 0.5 : -0.5, (i & 2) ? 0.5 : -0.5, (i & 4) ? 0.5 : -0.5 };
        rotate(p, yrot, yAxis);
        rotate(p, xrot, xAxis);
        p[1] += cubeHeight;
        if (mirrored)
            p[1] = -p[1];
        corners.push_back(project(view, p));
    }
    return hull(corners);
}

// The floor's outline on the screen.
static Polygon floorOutline(const FrameView &view)
{
    static const double corners[4][3] = { { -3, 0, 3 }, { 3, 0, 3 }, { 3, 0, -3 }, { -3, 0, -3 } };
    Polygon outline;
    for (const auto &corner : corners)
        outline.push_back(project(view, corner));
    return hull(outline);
}

// How far p lies inside the convex polygon: the least distance to an edge's line, negative outside.
static double depthInside(const Polygon &polygon, Point p)
{
    double least = INFINITY;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Point a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        const double length = hypot(b.x - a.x, b.y - a.y);
        least = std::min(least, ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) / length);
    }
    return least;
}

namespace {

// One region of the frame: how to recognise its colour, what it is called, and what was found.
struct Region {
    const char *name;
    bool (*colourFits)(int r, int g, int b);
    int pixels;
    int wrong;
    std::string firstWrong;
};

}  // namespace

static bool within(int value, int expected)
{
    return abs(value - expected) <= channelTolerance;
}

static bool isBlack(int r, int g, int b)
{
    return r == 0 && g == 0 && b == 0;
}

static bool isBareFloor(int r, int g, int b)
{
    return within(r, floorGrey) && within(g, floorGrey) && within(b, floorGrey);
}

// 0.4 white over a mirror colour whose red and blue add up to one and whose green is zero.
static bool isFloorOverMirror(int r, int g, int b)
{
    return within(g, floorGrey) && within(r + b, 2 * floorGrey + 153) && std::max(r, b) >= 175;
}

// Smooth shading between pure red and pure blue: red and blue add up to one, no green.
static bool isCube(int r, int g, int b)
{
    return g == 0 && within(r + b, 255);
}

FrameView frameView(int width, int height)
{
    FrameView view = { width, height, {}, {} };
    reshape(width, height);
    glMatrixMode(GL_PROJECTION);
    glGetFloatv(GL_PROJECTION_MATRIX, view.projection);
    glMatrixMode(GL_MODELVIEW);
    lookAt(0.0f, 3.0f, 7.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f);
    glGetFloatv(GL_MODELVIEW_MATRIX, view.modelview);
    glLoadIdentity();
    return view;
}

std::vector<std::string> checkFrame(const std::vector<unsigned char> &rgba, const FrameView &view,
                                    float cubeHeight, float xrot, float yrot)
{
    if (rgba.size() != (size_t)view.width * (size_t)view.height * 4)
        return { "the frame has " + std::to_string(rgba.size()) + " bytes, not width * height * 4" };
    const Polygon floor = floorOutline(view);
    const Polygon cube = cubeOutline(view, cubeHeight, xrot, yrot, false);
    const Polygon mirror = cubeOutline(view, cubeHeight, xrot, yrot, true);
    Region regions[] = {
        { "background (outside the floor and the cube)", isBlack, 0, 0, "" },
        { "bare floor", isBareFloor, 0, 0, "" },
        { "floor over the mirror image", isFloorOverMirror, 0, 0, "" },
        { "real cube", isCube, 0, 0, "" },
    };
    for (int y = 0; y < view.height; ++y) {
        for (int x = 0; x < view.width; ++x) {
            const Point p = { x + 0.5, y + 0.5 };
            const double inCube = depthInside(cube, p);
            const double inFloor = depthInside(floor, p);
            const double inMirror = depthInside(mirror, p);
            Region *region = nullptr;
            if (inCube >= edgeMargin)
                region = &regions[3];
            else if (inCube > -edgeMargin)
                continue;
            else if (inFloor <= -edgeMargin)
                region = &regions[0];
            else if (inFloor < edgeMargin)
                continue;
            else if (inMirror <= -edgeMargin)
                region = &regions[1];
            else if (inMirror >= edgeMargin)
                region = &regions[2];
            else
                continue;
            const unsigned char *pixel = &rgba[((size_t)y * (size_t)view.width + (size_t)x) * 4];
            ++region->pixels;
            if (region->colourFits(pixel[0], pixel[1], pixel[2]))
                continue;
            if (region->wrong++ == 0) {
                char where[80];
                snprintf(where, sizeof where, "(%d, %d) is (%d, %d, %d)", x, y, pixel[0], pixel[1], pixel[2]);
                region->firstWrong = where;
            }
        }
    }
    std::vector<std::string> failures;
    for (const Region &region : regions) {
        if (region.pixels < leastRegionPixels)
            failures.push_back(std::string(region.name) + ": only " + std::to_string(region.pixels) +
                               " pixels to check");
        else if (region.wrong > 0)
            failures.push_back(std::string(region.name) + ": " + std::to_string(region.wrong) + " of " +
                               std::to_string(region.pixels) + " pixels wrong, first " + region.firstWrong);
    }
    return failures;
}

int mirrorPixelsOutsideFloor(const FrameView &view, float cubeHeight, float xrot, float yrot)
{
    const Polygon floor = floorOutline(view);
    const Polygon mirror = cubeOutline(view, cubeHeight, xrot, yrot, true);
    int count = 0;
    for (int y = 0; y < view.height; ++y)
        for (int x = 0; x < view.width; ++x) {
            const Point p = { x + 0.5, y + 0.5 };
            if (depthInside(mirror, p) >= edgeMargin && depthInside(floor, p) <= -edgeMargin)
                ++count;
        }
    return count;
}
