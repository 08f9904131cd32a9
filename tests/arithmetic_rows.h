// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The camera's and the pose's expected values, in one place for the GoogleTest suites and for the
// plain program that checks the same rows on other processors (tests/cross). Each bit pattern is
// what single precision gives when every operation is rounded by itself in the camera's order.
#ifndef QUILLMERE_ARITHMETIC_ROWS_H
#define QUILLMERE_ARITHMETIC_ROWS_H

#include <math.h>
#include <stdint.h>

// Each test program has its own copy of the rows, and they print by name where the program's own
// test helpers print its rows.
namespace {

// perspective(fov, aspect, zNear, zFar) after glLoadIdentity: the bits of the 16 elements sent.
struct PerspectiveRow {
    const char *name;
    float fov, aspect, zNear, zFar;
    uint32_t bits[16];
};

// The projections reshape makes (fov 45, near 1, far 100: only element 0 follows the aspect),
// and arguments that reach the other roundings.
const PerspectiveRow perspectiveRows[] = {
    // ct = 2.41421342 (0x401A8279), one unit in the last place below cot(pi/8); P[10] =
    // -1.0202020, P[14] = -2.0202019.
    { "square", 45.0f, 1.0f, 1.0f, 100.0f,
      { 0x401A8279, 0, 0, 0,  0, 0x401A8279, 0, 0,  0, 0, 0xBF8295FB, 0xBF800000,  0, 0, 0xC0014AFD, 0 } },
    { "tall240x320", 45.0f, 0.75f, 1.0f, 100.0f,
      { 0x404E034C, 0, 0, 0,  0, 0x401A8279, 0, 0,  0, 0, 0xBF8295FB, 0xBF800000,  0, 0, 0xC0014AFD, 0 } },
    { "wide320x240", 45.0f, 320.0f / 240.0f, 1.0f, 100.0f,
      { 0x3FE7C3B5, 0, 0, 0,  0, 0x401A8279, 0, 0,  0, 0, 0xBF8295FB, 0xBF800000,  0, 0, 0xC0014AFD, 0 } },
    // A zero near distance: P[10] = -1 and P[14] = -0, the product of r * 0 * 100 and -2.
    { "nearZero", 45.0f, 1.0f, 0.0f, 100.0f,
      { 0x401A8279, 0, 0, 0,  0, 0x401A8279, 0, 0,  0, 0, 0xBF800000, 0xBF800000,  0, 0, 0x80000000, 0 } },
    // A full turn is not refused: the half-angle rounds to 3.1415927, whose sine (about -8.74e-8)
    // is not zero, and ct = 11438667.
    { "fullTurn", 360.0f, 1.0f, 1.0f, 100.0f,
      { 0x4B2E8A4B, 0, 0, 0,  0, 0x4B2E8A4B, 0, 0,  0, 0, 0xBF8295FB, 0xBF800000,  0, 0, 0xC0014AFD, 0 } },
    // General arguments, chosen so that each of these changes a bit: the single-precision sine
    // and cosine functions; the cosine over the unnarrowed sine; -(n + f) / d for P[10];
    // -2 * n * f / d for P[14]. Derived step by step twice, with exact rationals rounded to
    // single precision after each operation and in double narrowed after each operation.
    { "general55", 55.0f, 16.0f / 9.0f, 0.3f, 50.0f,
      { 0x3F8A4F8B, 0, 0, 0,  0, 0x3FF5E2BF, 0, 0,  0, 0, 0xBF818B96, 0xBF800000,  0, 0, 0xBF1A86F4, 0 } },
    // A near plane of 0.1 and a far one of 10, where P[14] = ((r * n) * f) * -2 = -0.20202023
    // (0xBE4EDE64) and every other order of its products, ((r * f) * n) * -2, (r * (n * f)) * -2,
    // ((n * f) * -2) * r, -2 * n * f / d and n * f / d * -2, gives 0xBE4EDE63. Derived as
    // general55.
    { "nearTenth", 45.0f, 1.0f, 0.1f, 10.0f,
      { 0x401A8279, 0, 0, 0,  0, 0x401A8279, 0, 0,  0, 0, 0xBF8295FC, 0xBF800000,  0, 0, 0xBE4EDE64, 0 } },
    // The aspect of a zero height: ct / infinity leaves P[0] = +0 and the rest as for aspect 1.
    { "infiniteAspect", 45.0f, INFINITY, 1.0f, 100.0f,
      { 0, 0, 0, 0,  0, 0x401A8279, 0, 0,  0, 0, 0xBF8295FB, 0xBF800000,  0, 0, 0xC0014AFD, 0 } },
};

// Arguments for which perspective must make no GL call at all.
struct RefusedPerspectiveRow {
    const char *name;
    float fov, aspect, zNear, zFar;
};

const RefusedPerspectiveRow refusedPerspectiveRows[] = {
    { "nearEqualsFar", 45.0f, 1.0f, 5.0f, 5.0f },
    { "fovZero", 0.0f, 1.0f, 1.0f, 100.0f },
    { "aspectZero", 45.0f, 0.0f, 1.0f, 100.0f },
    { "aspectNegativeZero", 45.0f, -0.0f, 1.0f, 100.0f },
};

// lookAt(eye, centre, up) after glLoadIdentity: the bits of the rotation sent and of the
// translation that follows it.
struct LookAtRow {
    const char *name;
    float eye[3], centre[3], up[3];
    uint32_t bits[16];
    uint32_t translate[3];
};

const LookAtRow lookAtRows[] = {
    // The scene's eye. Rows s = (1, -0, 0), u = (0, 0.91914499, -0.39391929), -f = (-0,
    // 0.39391929, 0.919144988): f's z is the product with the reciprocal of the length, one unit
    // in the last place closer to zero than the quotient (0xBF6B4D17) would be.
    { "scenesEye", { 0, 3, 7 }, { 0, 0, 0 }, { 0, 1, 0 },
      { 0x3F800000, 0x00000000, 0x80000000, 0,  0x80000000, 0x3F6B4D16, 0x3EC9AFCA, 0,
        0x00000000, 0xBEC9AFCA, 0x3F6B4D16, 0,  0, 0, 0, 0x3F800000 },
      { 0x80000000, 0xC0400000, 0xC0E00000 } },
    // An eye off every axis: every element of the rotation depends on the order of the roundings,
    // and a fused multiply-add in normalize or cross moves five of them. Derived as general55.
    { "general123", { 1, 2, 3 }, { 0, 0, 0 }, { 0, 1, 0 },
      { 0x3F72DCEA, 0xBE2D166D, 0x3E88D677, 0,  0, 0x3F585C08, 0x3F08D677, 0,
        0xBEA1E89C, 0xBF01D0D2, 0x3F4D41B2, 0,  0, 0, 0, 0x3F800000 },
      { 0xBF800000, 0xC0000000, 0xC0400000 } },
    // An eye whose squares do not round exactly, as normalize's tenthFifthHalf: summed
    // x^2 + (y^2 + z^2), seven elements move by a unit in the last place. Derived as general55.
    { "tenthFifthHalf", { 0.1f, 0.2f, 0.5f }, { 0, 0, 0 }, { 0, 1, 0 },
      { 0x3F7B0756, 0xBD92A90C, 0x3E3AF4BA, 0,  0x00000000, 0x3F6E52B2, 0x3EBAF4BA, 0,
        0xBE48D2AC, 0xBEB7534E, 0x3F69B1E8, 0,  0, 0, 0, 0x3F800000 },
      { 0xBDCCCCCD, 0xBE4CCCCD, 0xBF000000 } },
};

// lookAt validates nothing: degenerate views (centre at the origin, up (0, 1, 0)) send zero
// rows, and the translation still follows.
struct DegenerateViewRow {
    const char *name;
    float eye[3];
    int zeroElements[9];
    int zeroCount;
};

const DegenerateViewRow degenerateViewRows[] = {
    // Eye at the centre: the whole upper-left 3 x 3 block is zero.
    { "eyeAtCentre", { 0, 0, 0 }, { 0, 1, 2, 4, 5, 6, 8, 9, 10 }, 9 },
    // Looking straight down along up: the side and up rows are zero.
    { "upAlongView", { 0, 5, 0 }, { 0, 4, 8, 1, 5, 9 }, 6 },
};

// normalize(v): the expected bits of each component.
struct NormalizeRow {
    const char *name;
    float in[3];
    uint32_t out[3];
};

const NormalizeRow normalizeRows[] = {
    { "zero", { 0, 0, 0 }, { 0, 0, 0 } },
    // Squares that underflow make a length of zero: left as it is.
    { "underflowing", { 1e-30f, -1e-30f, 0 }, { 0x0DA24260, 0x8DA24260, 0 } },
    { "threeFourZero", { 3, 4, 0 }, { 0x3F19999A, 0x3F4CCCCD, 0 } },
    // The scene's forward vector: z differs from division in the last bit.
    { "scenesForward", { 0, -3, -7 }, { 0, 0xBEC9AFCA, 0xBF6B4D16 } },
    // Squares that do not round exactly: (x^2 + y^2) + z^2 gives these, and x^2 + (y^2 + z^2)
    // one unit in the last place off in every component (0x3E3AF4BB, 0x3EBAF4BB, 0x3F69B1EA).
    // Derived as general55.
    { "tenthFifthHalf", { 0.1f, 0.2f, 0.5f }, { 0x3E3AF4BA, 0x3EBAF4BA, 0x3F69B1E8 } },
};

// cross(a, b): right-handed, anticommutative, and exact on small integers.
struct CrossRow {
    const char *name;
    float a[3], b[3], out[3];
};

const CrossRow crossRows[] = {
    { "xCrossY", { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } },
    { "yCrossX", { 0, 1, 0 }, { 1, 0, 0 }, { 0, 0, -1 } },
    { "integers", { 2, 3, 4 }, { 5, 6, 7 }, { -3, 6, -3 } },
};

// The pose after a number of idle calls from the initial one (height 1, rising): heights to
// seven significant digits (the rows with 1.0 are exact), and the direction.
// The upper turn tested with >= turns at the same calls: the height is never exactly 2.0 in 1,000,000 steps.
struct BounceRow {
    long call;
    float height;
    bool rising;
};

const BounceRow bounceRows[] = {
    { 1, 1.02f, true },       { 50, 1.999999f, true },  { 51, 2.019999f, false },
    { 52, 1.999999f, false }, { 101, 1.02f, false },    { 102, 1.0f, false },
    { 103, 0.98f, true },     { 104, 1.0f, true },      { 105, 1.02f, true },
};

// How far a height of the table may lie from its seven digits, world units.
const float bounceHeightTolerance = 1e-6f;

// Idle calls in one period of the bounce, and the calls at its top and bottom; retyped from the
// written motion on purpose, not taken from the scene's header.
const int bouncePeriodCalls = 104;
const int bounceTopCall = 51;
const int bounceBottomCall = 103;

// The spin angles stop growing where single precision runs out: the last idle call before an
// angle reaches its limit (degrees), the call that reaches it, and the steps that rounding
// allows there (past 2^24 yrot's steps of 3 round to 2 or 4).
struct SaturationRow {
    const char *name;
    bool yAxis;
    long lastBelow;
    float limit;
    float smallestStep, largestStep;
};

const SaturationRow saturationRows[] = {
    { "xrot", false, 16777215, 33554432.0f, 2.0f, 2.0f },
    { "yrot", true, 18175317, 67108864.0f, 2.0f, 4.0f },
};

}  // namespace

#endif
