// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The browser build's two matrix stacks of OpenGL ES 1.x, which WebGL lacks: glMatrixMode,
// glLoadIdentity, glMultMatrixf, glTranslatef, glRotatef, glScalef, glPushMatrix and
// glPopMatrix, compiled into the program's WebAssembly beside the program, so that its matrix
// calls never leave it. The GL layer's script (gl_fixed.js) reads each stack's top at a draw,
// where quillmereGlMatrices says, and uploads it only if it changed since. Each product is
// summed in double precision and each element then rounded to a float, as GL keeps it; a
// rotation's elements go into the product unrounded. Built with -ffp-contract=off: a fused
// multiply-add would skip a rounding.
#include "web/gl_matrices.h"

#include <math.h>
#include <string.h>

#include "gles.h"

// Matrices that each stack holds, its top included: GL ES 1.x asks for 16 modelview and 2
// projection matrices at least. A push onto a full stack is ignored, as GL ignores it.
static const int stackDepth = 32;

// Pi, the double nearest it; degrees times pi over 180 are radians.
static const double pi = 3.14159265358979323846;

// The polynomials of sine and cosine from -pi/4 to pi/4, within an ulp (fdlibm's, as musl and
// V8's Math have them): sin x = x + x^3 (S1 + x^2 (S2 + ...)), cos x = 1 - x^2/2 +
// x^4 (C1 + x^2 (C2 + ...)).
static const double sineTerms[6] = {
    -1.66666666666666324348e-01, 8.33333333332248946124e-03, -1.98412698298579493134e-04,
    2.75573137070700676789e-06, -2.50507602534068634195e-08, 1.58969099521155010221e-10};
static const double cosineTerms[6] = {
    4.16666666666666019037e-02, -1.38888888888741095749e-03, 2.48015872894767294178e-05,
    -2.75573143513906633035e-07, 2.08757232129817482790e-09, -1.13596475577881948265e-11};

// One stack: its top and flag in the shared record, and the matrices below the top.
struct Stack {
    float* top;
    int* changed;
    float below[stackDepth - 1][16];  // bottom first
    int depth;                        // matrices below the top
};

// Both tops start as the identity.
static SharedMatrices shared = {
    {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
    {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
    1, 1};
static Stack modelview = {shared.modelview, &shared.modelviewChanged, {}, 0};
static Stack projection = {shared.projection, &shared.projectionChanged, {}, 0};
// The stack that the matrix calls change: the modelview's until glMatrixMode.
static Stack* current = &modelview;

// The identity, as the right-hand factor of a product that a call fills in.
static void startOperand(double operand[16])
{
    for (int k = 0; k < 16; ++k)
        operand[k] = (k % 5 == 0) ? 1.0 : 0.0;
}

// The current matrix, replaced by its product with the operand (on the right).
static void multiply(const double operand[16])
{
    float m[16];
    memcpy(m, current->top, sizeof m);
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += (double)m[k * 4 + row] * operand[column * 4 + k];
            current->top[column * 4 + row] = (float)sum;
        }
    }
    *current->changed = 1;
}

// A polynomial's value, its terms from the lowest power of z up.
static double polynomial(const double terms[6], double z)
{
    double sum = terms[5];
    for (int k = 4; k >= 0; --k)
        sum = terms[k] + z * sum;
    return sum;
}

// The sine and cosine of an angle in degrees. The angle is brought within 45 degrees of a
// multiple of 90 exactly (fmod is exact, and so is the difference of the two), so that a
// quarter turn's are exact, and only that rest goes to radians. The build's libm is the
// browser's Math, which would cost two calls into script a rotation.
static void sineCosine(double degrees, double* sine, double* cosine)
{
    const double turn = fmod(degrees, 360.0);
    const double quarters = nearbyint(turn / 90.0);
    const double x = (turn - quarters * 90.0) * pi / 180.0;
    const double z = x * x;
    const double s = x + x * z * polynomial(sineTerms, z);
    const double c = 1.0 - 0.5 * z + z * z * polynomial(cosineTerms, z);
    switch (((int)quarters % 4 + 4) % 4) {
    case 0: *sine = s;  *cosine = c;  break;
    case 1: *sine = c;  *cosine = -s; break;
    case 2: *sine = -s; *cosine = -c; break;
    default: *sine = -c; *cosine = s; break;
    }
}

SharedMatrices* quillmereGlMatrices()
{
    return &shared;
}

void glMatrixMode(GLenum mode)
{
    current = mode == GL_PROJECTION ? &projection : &modelview;
}

void glLoadIdentity()
{
    for (int k = 0; k < 16; ++k)
        current->top[k] = (k % 5 == 0) ? 1.0f : 0.0f;
    *current->changed = 1;
}

void glMultMatrixf(const GLfloat* matrix)
{
    double operand[16];
    for (int k = 0; k < 16; ++k)
        operand[k] = matrix[k];
    multiply(operand);
}

// The current matrix times the identity with x, y and z in place of its elements `at`,
// `at` + `step` and `at` + 2 `step`: a translation's last column, or a scaling's diagonal.
static void multiplyPlaced(int at, int step, double x, double y, double z)
{
    double operand[16];
    startOperand(operand);
    operand[at] = x;
    operand[at + step] = y;
    operand[at + 2 * step] = z;
    multiply(operand);
}

void glTranslatef(GLfloat x, GLfloat y, GLfloat z)
{
    multiplyPlaced(12, 1, x, y, z);
}

void glScalef(GLfloat x, GLfloat y, GLfloat z)
{
    multiplyPlaced(0, 5, x, y, z);
}

// A rotation by `angle` degrees about the axis (x, y, z), as GL defines it; none about no axis.
void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z)
{
    const double length = sqrt((double)x * x + (double)y * y + (double)z * z);
    if (length == 0.0)
        return;
    const double ax = x / length;
    const double ay = y / length;
    const double az = z / length;
    double s;
    double c;
    sineCosine(angle, &s, &c);
    const double t = 1.0 - c;
    double operand[16];
    startOperand(operand);
    operand[0] = ax * ax * t + c;       // first column
    operand[1] = ay * ax * t + az * s;
    operand[2] = ax * az * t - ay * s;
    operand[4] = ax * ay * t - az * s;  // second column
    operand[5] = ay * ay * t + c;
    operand[6] = ay * az * t + ax * s;
    operand[8] = ax * az * t + ay * s;  // third column
    operand[9] = ay * az * t - ax * s;
    operand[10] = az * az * t + c;
    multiply(operand);
}

// The top kept below, the same matrix on top, changed or not.
void glPushMatrix()
{
    if (current->depth + 1 == stackDepth)
        return;
    memcpy(current->below[current->depth], current->top, sizeof current->below[0]);
    ++current->depth;
}

void glPopMatrix()
{
    if (current->depth == 0)
        return;
    --current->depth;
    memcpy(current->top, current->below[current->depth], sizeof current->below[0]);
    *current->changed = 1;
}
