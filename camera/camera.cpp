// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// Projection and view matrices, each step rounded to single precision in a fixed order so that
// every conforming platform builds the same bits. Built with -ffp-contract=off: a fused
// multiply-add would skip a rounding.
#include "camera/camera.h"

#include <math.h>

#include "camera/single_precision.h"
#include "gles.h"

// The single-precision value nearest pi / 360 (0x3C0EFA35): degrees of full angle to radians of
// half angle in one rounded multiplication.
static const float halfAngleRadiansPerDegree = 0.0087266462f;

void makeIdentity(Matrix4 m)
{
    for (int k = 0; k < 16; ++k)
        m[k] = (k % 5 == 0) ? 1.0f : 0.0f;
}

void normalize(Vec3 v)
{
    const float q = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    const float len = (float)sqrt((double)q);
    if (len == 0.0f)
        return;
    // One reciprocal and three products; dividing each component by len differs in the last bit.
    const float r = 1.0f / len;
    v[0] = v[0] * r;
    v[1] = v[1] * r;
    v[2] = v[2] * r;
}

void cross(const Vec3 a, const Vec3 b, Vec3 out)
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

void perspective(float fov, float aspect, float zNear, float zFar)
{
    const float d = zFar - zNear;
    const float h = fov * halfAngleRadiansPerDegree;
    const float sn = (float)sin((double)h);
    if (d == 0.0f || sn == 0.0f || aspect == 0.0f)
        return;
    // The unnarrowed cosine over the narrowed sine, divided in double precision.
    const float ct = (float)(cos((double)h) / (double)sn);

    Matrix4 p;
    makeIdentity(p);
    p[0] = ct / aspect;
    p[5] = ct;
    const float r = 1.0f / d;
    p[10] = -((zNear + zFar) * r);
    p[11] = -1.0f;
    p[14] = r * zNear * zFar * -2.0f;
    p[15] = 0.0f;
    glMultMatrixf(p);
}

void lookAt(float eyeX, float eyeY, float eyeZ,
            float centreX, float centreY, float centreZ,
            float upX, float upY, float upZ)
{
    Vec3 f = { centreX - eyeX, centreY - eyeY, centreZ - eyeZ };
    normalize(f);
    // The up vector goes in as given: neither normalized nor required to be of unit length.
    const Vec3 v = { upX, upY, upZ };
    Vec3 s;
    cross(f, v, s);
    normalize(s);
    Vec3 u;
    cross(s, f, u);

    Matrix4 m;
    makeIdentity(m);
    m[0] = s[0];  m[4] = s[1];  m[8]  = s[2];
    m[1] = u[0];  m[5] = u[1];  m[9]  = u[2];
    m[2] = -f[0]; m[6] = -f[1]; m[10] = -f[2];
    glMultMatrixf(m);
    glTranslatef(-eyeX, -eyeY, -eyeZ);
}
