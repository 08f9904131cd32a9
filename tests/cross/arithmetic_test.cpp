// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The camera's matrices and the pose's steps, bit for bit, on the processor this program is built
// for: every row of the camera and pose tests that needs no GL context. Prints one line per
// failed check and a last line "N passed, N failed"; exits with status 1 if any check failed.
#include <stdint.h>
#include <stdio.h>

#include "arithmetic_rows.h"
#include "bounce_trace.h"
#include "camera/camera.h"
#include "float_bits.h"
#include "gl_spy.h"
#include "gl_stand_ins.h"
#include "scene/scene.h"

// Cases that passed and failed so far.
static int passedCases = 0;
static int failedCases = 0;

// Whether every check of the current case has held so far.
static bool caseHolds = true;

// Starts a case.
static void beginCase()
{
    caseHolds = true;
}

// Counts the case that began last.
static void endCase()
{
    if (caseHolds)
        ++passedCases;
    else
        ++failedCases;
}

// Records one check of the current case, and prints it when it fails.
static void check(bool holds, const char *group, const char *name, const char *what)
{
    if (holds)
        return;
    caseHolds = false;
    printf("FAILED %s %s: %s\n", group, name, what);
}

// Checks that a float has exactly the expected bits.
static void checkBits(float got, uint32_t expected, const char *group, const char *name,
                      const char *what, int index)
{
    if (bitsOf(got) == expected)
        return;
    caseHolds = false;
    printf("FAILED %s %s: %s %d is %08X, expected %08X\n", group, name, what, index,
           (unsigned)bitsOf(got), (unsigned)expected);
}

// Calls idle until it has been called `call` times since the initial pose; *calls counts them.
static void stepTo(long *calls, long call)
{
    for (; *calls < call; ++*calls)
        idle();
}

// perspective sends each row's matrix once, and refuses the degenerate arguments.
static void checkPerspective()
{
    for (const PerspectiveRow &row : perspectiveRows) {
        beginCase();
        resetGlSpy();
        perspective(row.fov, row.aspect, row.zNear, row.zFar);
        check(multMatrixCalls == 1, "perspective", row.name, "one glMultMatrixf");
        for (int k = 0; k < 16; ++k)
            checkBits(lastMultMatrix[k], row.bits[k], "perspective", row.name, "element", k);
        endCase();
    }
    for (const RefusedPerspectiveRow &row : refusedPerspectiveRows) {
        beginCase();
        resetGlSpy();
        perspective(row.fov, row.aspect, row.zNear, row.zFar);
        check(multMatrixCalls == 0, "perspective", row.name, "no glMultMatrixf");
        endCase();
    }
}

// lookAt sends each row's rotation and then the eye, and the degenerate views' zero rows.
static void checkLookAt()
{
    for (const LookAtRow &row : lookAtRows) {
        beginCase();
        resetGlSpy();
        lookAt(row.eye[0], row.eye[1], row.eye[2], row.centre[0], row.centre[1], row.centre[2],
               row.up[0], row.up[1], row.up[2]);
        check(multMatrixCalls == 1 && translateCalls == 1, "lookAt", row.name,
              "one glMultMatrixf and one glTranslatef");
        for (int k = 0; k < 16; ++k)
            checkBits(lastMultMatrix[k], row.bits[k], "lookAt", row.name, "element", k);
        for (int i = 0; i < 3; ++i)
            checkBits(lastTranslate[i], row.translate[i], "lookAt", row.name, "translation", i);
        endCase();
    }
    for (const DegenerateViewRow &row : degenerateViewRows) {
        beginCase();
        resetGlSpy();
        lookAt(row.eye[0], row.eye[1], row.eye[2], 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f);
        check(multMatrixCalls == 1 && translateCalls == 1, "lookAt", row.name,
              "one glMultMatrixf and one glTranslatef");
        for (int i = 0; i < row.zeroCount; ++i)
            check(lastMultMatrix[row.zeroElements[i]] == 0.0f, "lookAt", row.name, "a zero row");
        check(lastMultMatrix[15] == 1.0f, "lookAt", row.name, "element 15 is 1");
        for (int i = 0; i < 3; ++i)
            check(lastTranslate[i] == -row.eye[i], "lookAt", row.name, "translation by minus the eye");
        endCase();
    }
}

// normalize, cross and makeIdentity on their own.
static void checkVectors()
{
    for (const NormalizeRow &row : normalizeRows) {
        beginCase();
        Vec3 v = { row.in[0], row.in[1], row.in[2] };
        normalize(v);
        for (int i = 0; i < 3; ++i)
            checkBits(v[i], row.out[i], "normalize", row.name, "component", i);
        endCase();
    }
    for (const CrossRow &row : crossRows) {
        beginCase();
        Vec3 out;
        cross(row.a, row.b, out);
        for (int i = 0; i < 3; ++i)
            checkBits(out[i], bitsOf(row.out[i]), "cross", row.name, "component", i);
        endCase();
    }
    beginCase();
    Matrix4 m;
    for (float &element : m)
        element = 7.0f;
    makeIdentity(m);
    for (int k = 0; k < 16; ++k)
        checkBits(m[k], bitsOf(k % 5 == 0 ? 1.0f : 0.0f), "makeIdentity", "overwrites", "element", k);
    endCase();
}

// The bounce's table, its period and its way down, and the first step.
static void checkBounce()
{
    beginCase();
    resetPose();
    long calls = 0;
    for (const BounceRow &row : bounceRows) {
        stepTo(&calls, row.call);
        const float off = cubeHeight - row.height;
        if (row.height == 1.0f)
            check(cubeHeight == 1.0f, "bounce", "table", "a height of exactly 1");
        else
            check(off <= bounceHeightTolerance && -off <= bounceHeightTolerance, "bounce", "table",
                  "a height of the table");
        check(rising == row.rising, "bounce", "table", "a direction of the table");
    }
    endCase();

    beginCase();
    resetPose();
    for (const std::string &fault : bounceFaults(traceTwoPeriods()))
        check(false, "bounce", "period", fault.c_str());
    endCase();

    beginCase();
    resetPose();
    calls = 0;
    const int before = redisplays;
    stepTo(&calls, 1);
    check(xrot == 2.0f && yrot == 3.0f && cubeHeight == 1.02f && rising, "pose", "firstStep",
          "the pose after one call");
    stepTo(&calls, 10);
    check(redisplays == before + 10, "pose", "firstStep", "one redisplay per call");
    endCase();
}

// The spin angles: not reduced modulo 360, and stopped where single precision runs out.
static void checkAngles()
{
    beginCase();
    resetPose();
    long calls = 0;
    stepTo(&calls, 120);
    check(yrot == 360.0f, "angles", "notReduced", "yrot after 120 calls");
    stepTo(&calls, 180);
    check(xrot == 360.0f, "angles", "notReduced", "xrot after 180 calls");
    stepTo(&calls, 181);
    check(xrot == 362.0f, "angles", "notReduced", "xrot after 181 calls");
    endCase();

    for (const SaturationRow &row : saturationRows) {
        beginCase();
        resetPose();
        calls = 0;
        const float &angle = row.yAxis ? yrot : xrot;
        stepTo(&calls, row.lastBelow);
        check(angle < row.limit, "saturation", row.name, "below the limit");
        const float before = angle;
        stepTo(&calls, row.lastBelow + 1);
        check(angle == row.limit, "saturation", row.name, "at the limit");
        check(angle - before >= row.smallestStep && angle - before <= row.largestStep,
              "saturation", row.name, "the last step");
        stepTo(&calls, row.lastBelow + 3);
        check(angle == row.limit, "saturation", row.name, "stays at the limit");
        endCase();
    }
}

int main()
{
    checkPerspective();
    checkLookAt();
    checkVectors();
    checkBounce();
    checkAngles();
    printf("%d passed, %d failed\n", passedCases, failedCases);
    return failedCases == 0 ? 0 : 1;
}
