// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// Region checks for a frame: every pixel far enough from an outline to be unambiguous is
// classed as background, bare floor, floor over the mirror image, or real cube, and must have
// that region's colour. Where a cube shows, the expected colour comes from casting the pixel's
// ray onto the cube and shading the face it meets by the cube's colour rules.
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

// Allowed difference, in 8-bit steps, between a shaded cube channel and the ray-cast colour.
static const int shadingTolerance = 6;

// Fewest pixels a region must have at the poses checked, so that a check cannot pass empty.
static const int leastRegionPixels = 20;

// The floor's grey, 0.4 of full white, in 8-bit steps; the floor's alpha is retyped on purpose,
// from the written rule rather than the scene's header.
static const int floorGrey = 102;

// Where the camera stands, world units, retyped on purpose from the written rule.
static const float eyeOracle[3] = { 0.0f, 3.0f, 7.0f };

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

// The inverse of a column-major 4 x 4 matrix, by Gauss-Jordan elimination with pivoting.
static void invert(const double m[16], double inverse[16])
{
    double a[4][8];
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            a[row][column] = m[column * 4 + row];
            a[row][column + 4] = row == column ? 1 : 0;
        }
    for (int column = 0; column < 4; ++column) {
        int pivot = column;
        for (int row = column + 1; row < 4; ++row)
            if (fabs(a[row][column]) > fabs(a[pivot][column]))
                pivot = row;
        std::swap(a[column], a[pivot]);
        const double scale = a[column][column];
        for (double &element : a[column])
            element /= scale;
        for (int row = 0; row < 4; ++row) {
            const double factor = a[row][column];
            if (row != column)
                for (int k = 0; k < 8; ++k)
                    a[row][k] -= factor * a[column][k];
        }
    }
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            inverse[column * 4 + row] = a[row][column + 4];
}

// World point on the ray through window point p at normalised depth z (-1 near, 1 far).
static void unproject(const double inverse[16], const FrameView &view, Point p, double z, double world[3])
{
    const double ndc[4] = { 2 * p.x / view.width - 1, 2 * p.y / view.height - 1, z, 1 };
    double h[4];
    for (int row = 0; row < 4; ++row)
        h[row] = inverse[row] * ndc[0] + inverse[4 + row] * ndc[1] + inverse[8 + row] * ndc[2] +
                 inverse[12 + row] * ndc[3];
    for (int i = 0; i < 3; ++i)
        world[i] = h[i] / h[3];
}

// Blue's share of the colour where the cube's surface meets the ray from a towards b, given
// in the cube's own frame; negative when the ray misses. Corners are blue where x * y * z is
// positive and red where it is negative; each face is two triangles along the diagonal from
// its second to its third strip vertex, whose corners share one colour, and its colour is
// interpolated linearly within each triangle.
static double blueShareOnCube(const double a[3], const double b[3])
{
    double entry = -INFINITY, exit = INFINITY;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        const double d = b[i] - a[i];
        if (d == 0) {
            if (fabs(a[i]) > 0.5)
                return -1;
            continue;
        }
        double t0 = (-0.5 - a[i]) / d, t1 = (0.5 - a[i]) / d;
        if (t0 > t1)
            std::swap(t0, t1);
        if (t0 > entry) {
            entry = t0;
            axis = i;
        }
        exit = std::min(exit, t1);
    }
    if (axis < 0 || entry > exit)
        return -1;
    double p[3];
    for (int i = 0; i < 3; ++i)
        p[i] = a[i] + entry * (b[i] - a[i]);
    const double u = p[(axis + 1) % 3], v = p[(axis + 2) % 3];
    const double side = p[axis] > 0 ? 1 : -1;
    // The strip diagonal is red in the faces +z, -x, +x and -y, blue in -z and +y.
    static const bool blueDiagonal[3][2] = { { false, false }, { false, true }, { true, false } };
    const bool diagonalBlue = blueDiagonal[axis][side > 0];
    // The diagonal joins the two corners of its colour: along u = v where their u * v has the
    // sign that makes x * y * z agree with that colour, along u = -v otherwise.
    const bool alongEqual = (side > 0) == diagonalBlue;
    const double offDiagonal = fabs(alongEqual ? u - v : u + v);
    return diagonalBlue ? 1 - offDiagonal : offDiagonal;
}

// Takes a world point into the frame of the cube at the pose, undoing the mirror if asked.
static void toCubeFrame(double p[3], float cubeHeight, float xrot, float yrot, bool mirrored)
{
    static const double xAxis[3] = { 1, 0, 0 };
    static const double yAxis[3] = { 0, 1, 0 };
    if (mirrored)
        p[1] = -p[1];
    p[1] -= cubeHeight;
    rotate(p, -xrot, xAxis);
    rotate(p, -yrot, yAxis);
}

namespace {

// One region of the frame: what it is called, and what was found there.
struct Region {
    const char *name;
    int pixels;
    int wrong;
    std::string firstWrong;
};

// The colour a pixel must have, and how far each channel may stray from it.
struct Expected {
    double rgb[3];
    int tolerance;
};

}  // namespace

// The colour of the cube where the pixel's ray meets it, 0 to 255 a channel.
static bool cubeColourAt(const double inverse[16], const FrameView &view, Point p, float cubeHeight,
                         float xrot, float yrot, bool mirrored, double rgb[3])
{
    double nearPoint[3], farPoint[3];
    unproject(inverse, view, p, -1, nearPoint);
    unproject(inverse, view, p, 1, farPoint);
    toCubeFrame(nearPoint, cubeHeight, xrot, yrot, mirrored);
    toCubeFrame(farPoint, cubeHeight, xrot, yrot, mirrored);
    const double blue = blueShareOnCube(nearPoint, farPoint);
    if (blue < 0)
        return false;
    rgb[0] = 255 * (1 - blue);
    rgb[1] = 0;
    rgb[2] = 255 * blue;
    return true;
}

FrameView frameView(int width, int height)
{
    FrameView view = { width, height, {}, {} };
    reshape(width, height);
    glMatrixMode(GL_PROJECTION);
    glGetFloatv(GL_PROJECTION_MATRIX, view.projection);
    glMatrixMode(GL_MODELVIEW);
    lookAt(eyeOracle[0], eyeOracle[1], eyeOracle[2], 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f);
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
    double viewProjection[16], inverse[16];
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            viewProjection[column * 4 + row] = 0;
            for (int i = 0; i < 4; ++i)
                viewProjection[column * 4 + row] +=
                    (double)view.projection[i * 4 + row] * view.modelview[column * 4 + i];
        }
    invert(viewProjection, inverse);

    enum { background, bareFloor, floorOverMirror, realCube };
    Region regions[] = {
        { "background (outside the floor and the cube)", 0, 0, "" },
        { "bare floor", 0, 0, "" },
        { "floor over the mirror image", 0, 0, "" },
        { "real cube", 0, 0, "" },
    };
    for (int y = 0; y < view.height; ++y) {
        for (int x = 0; x < view.width; ++x) {
            const Point p = { x + 0.5, y + 0.5 };
            const double inCube = depthInside(cube, p);
            const double inFloor = depthInside(floor, p);
            const double inMirror = depthInside(mirror, p);
            int region;
            Expected expected = { { 0, 0, 0 }, 0 };
            if (inCube >= edgeMargin) {
                region = realCube;
                if (!cubeColourAt(inverse, view, p, cubeHeight, xrot, yrot, false, expected.rgb))
                    continue;
                expected.tolerance = shadingTolerance;
            } else if (inCube > -edgeMargin || fabs(inFloor) < edgeMargin) {
                continue;
            } else if (inFloor <= -edgeMargin) {
                region = background;
            } else if (inMirror <= -edgeMargin) {
                region = bareFloor;
                expected = { { floorGrey, floorGrey, floorGrey }, channelTolerance };
            } else if (inMirror >= edgeMargin) {
                region = floorOverMirror;
                if (!cubeColourAt(inverse, view, p, cubeHeight, xrot, yrot, true, expected.rgb))
                    continue;
                // 0.4 of white over 0.6 of the mirror image.
                for (double &channel : expected.rgb)
                    channel = floorGrey + 0.6 * channel;
                expected.tolerance = shadingTolerance;
            } else {
                continue;
            }
            const unsigned char *pixel = &rgba[((size_t)y * (size_t)view.width + (size_t)x) * 4];
            Region &found = regions[region];
            ++found.pixels;
            bool fits = true;
            for (int i = 0; i < 3; ++i)
                fits = fits && fabs(pixel[i] - expected.rgb[i]) <= expected.tolerance;
            if (fits)
                continue;
            if (found.wrong++ == 0) {
                char where[120];
                snprintf(where, sizeof where, "(%d, %d) is (%d, %d, %d), expected (%.0f, %.0f, %.0f)", x, y,
                         pixel[0], pixel[1], pixel[2], expected.rgb[0], expected.rgb[1], expected.rgb[2]);
                found.firstWrong = where;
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

int litPixelsWhereOnlyTheMirrorReaches(const std::vector<unsigned char> &rgba, const FrameView &view,
                                       float cubeHeight, float xrot, float yrot)
{
    const Polygon floor = floorOutline(view);
    const Polygon cube = cubeOutline(view, cubeHeight, xrot, yrot, false);
    const Polygon mirror = cubeOutline(view, cubeHeight, xrot, yrot, true);
    int lit = 0;
    for (int y = 0; y < view.height; ++y)
        for (int x = 0; x < view.width; ++x) {
            const Point p = { x + 0.5, y + 0.5 };
            if (depthInside(mirror, p) < edgeMargin || depthInside(floor, p) > -edgeMargin ||
                depthInside(cube, p) > -edgeMargin)
                continue;
            const unsigned char *pixel = &rgba[((size_t)y * (size_t)view.width + (size_t)x) * 4];
            if (pixel[0] | pixel[1] | pixel[2])
                ++lit;
        }
    return lit;
}
