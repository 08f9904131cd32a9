// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// Camera mathematics: the projection and viewing matrices that OpenGL ES 1.x, having no utility
// library, needs the program to build itself. Single precision throughout.
#ifndef QUILLMERE_CAMERA_H
#define QUILLMERE_CAMERA_H

// 16 floats in OpenGL's column-major order: element k is row k % 4 of column k / 4.
typedef float Matrix4[16];

// x, y, z.
typedef float Vec3[3];

// Fills m with the identity.
void makeIdentity(Matrix4 m);

// Scales v to unit length in place; a vector of zero length is left as it is.
void normalize(Vec3 v);

// out = a x b; out must be a third vector, neither a nor b.
void cross(const Vec3 a, const Vec3 b, Vec3 out);

// Multiplies the current GL matrix by a perspective projection: vertical field of view fov
// degrees, aspect width / height, depth range zNear to zFar. Does nothing when zFar - zNear,
// the sine of the half-angle or aspect is zero.
void perspective(float fov, float aspect, float zNear, float zFar);

// Multiplies the current GL matrix by the view from eye towards centre with the given up
// direction, then translates by minus the eye.
void lookAt(float eyeX, float eyeY, float eyeZ,
            float centreX, float centreY, float centreZ,
            float upX, float upY, float upZ);

#endif
