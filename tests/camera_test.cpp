// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The camera's matrices, bit for bit, as sent to GL and as GL holds them afterwards, in a real
// OpenGL ES 1.1 context.
#include <math.h>
#include <stdint.h>
#include <string.h>

#include <gtest/gtest.h>

#include "app/app.h"
#include "arithmetic_rows.h"
#include "camera/camera.h"
#include "float_bits.h"
#include "gl_context.h"
#include "gl_spy.h"
#include "gles.h"
#include "tests/case_name.h"

namespace {

// The matrix of the current matrix mode, read back from GL.
std::vector<float> currentMatrix(GLenum which)
{
    std::vector<float> m(16);
    glGetFloatv(which, m.data());
    return m;
}

// A matrix that no camera call makes, to show that a call left the current one alone.
const float marker[16] = { 2, 0, 0, 0,  0, 3, 0, 0,  0, 0, 4, 0,  5, 6, 7, 1 };

class Camera : public GlesContext {
protected:
    void SetUp() override
    {
        GlesContext::SetUp();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        resetGlSpy();
    }
};

// Compares a matrix read back from GL with the expected bits. GL may drop the sign of a negative
// zero when it multiplies by the identity; every other bit must stay.
void expectHeld(const std::vector<float> &held, const uint32_t expected[16])
{
    for (int k = 0; k < 16; ++k) {
        if (expected[k] == 0x80000000)
            EXPECT_EQ(held[k], 0.0f) << "held element " << k;
        else
            EXPECT_EQ(bitsOf(held[k]), expected[k]) << "held element " << k;
    }
}

// Changes to the camera that keep every bit, which these rows therefore let pass:
// - (zFar + zNear) for (zNear + zFar): IEEE addition commutes.
// - sqrtf for the narrowed double sqrt: the same bits for all 2^31 non-negative floats.
// - the half-angle as (fov / 2) * (pi / 180): the float nearest pi/180 is twice the one nearest pi/360.
// - reshape's aspect divided in double: the same bits for every size up to 32767 x 32767.
class PerspectiveRows : public Camera, public ::testing::WithParamInterface<PerspectiveRow> {};

TEST_P(PerspectiveRows, SendsAndLeavesTheExactProjection)
{
    const PerspectiveRow &row = GetParam();

    perspective(row.fov, row.aspect, row.zNear, row.zFar);

    ASSERT_EQ(multMatrixCalls, 1);
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(bitsOf(lastMultMatrix[k]), row.bits[k]) << "sent element " << k;
    expectHeld(currentMatrix(GL_PROJECTION_MATRIX), row.bits);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

INSTANTIATE_TEST_SUITE_P(Rows, PerspectiveRows, ::testing::ValuesIn(perspectiveRows), CaseName());

class PerspectiveRefused : public Camera, public ::testing::WithParamInterface<RefusedPerspectiveRow> {};

TEST_P(PerspectiveRefused, LeavesTheCurrentMatrixAlone)
{
    glLoadMatrixf(marker);
    const RefusedPerspectiveRow &c = GetParam();

    perspective(c.fov, c.aspect, c.zNear, c.zFar);

    EXPECT_EQ(multMatrixCalls, 0);
    const std::vector<float> held = currentMatrix(GL_PROJECTION_MATRIX);
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(bitsOf(held[k]), bitsOf(marker[k])) << "element " << k;
}

INSTANTIATE_TEST_SUITE_P(Rows, PerspectiveRefused, ::testing::ValuesIn(refusedPerspectiveRows), CaseName());

// reshape's projection for a window size: the row of perspective(45, width / height, 1, 100).
struct ReshapeCase {
    const char *name;
    int width, height;
    const PerspectiveRow *projection;
};

class Reshape : public Camera, public ::testing::WithParamInterface<ReshapeCase> {};

TEST_P(Reshape, LeavesExactlyThePerspectiveOfTheSize)
{
    // Whatever was current before is replaced, not multiplied onto.
    glLoadMatrixf(marker);
    const ReshapeCase &c = GetParam();

    reshape(c.width, c.height);

    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    expectHeld(currentMatrix(GL_PROJECTION_MATRIX), c.projection->bits);
}

INSTANTIATE_TEST_SUITE_P(Sizes, Reshape,
                         ::testing::Values(ReshapeCase{ "tall240x320", 240, 320, &perspectiveRows[1] },
                                           ReshapeCase{ "wide320x240", 320, 240, &perspectiveRows[2] },
                                           // A height of 1 put in for 0, or an aspect of 1, would
                                           // leave P[0] not zero.
                                           ReshapeCase{ "zeroHeight241x0", 241, 0, &perspectiveRows[7] }),
                         CaseName());

TEST_F(Camera, TwoPerspectivesAccumulate)
{
    perspective(45.0f, 1.0f, 1.0f, 100.0f);
    float p[16];
    memcpy(p, lastMultMatrix, sizeof p);
    perspective(45.0f, 1.0f, 1.0f, 100.0f);

    const std::vector<float> held = currentMatrix(GL_PROJECTION_MATRIX);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            double product = 0;
            for (int i = 0; i < 4; ++i)
                product += (double)p[i * 4 + row] * p[column * 4 + i];
            EXPECT_NEAR(held[column * 4 + row], product, 1e-5 * (1 + fabs(product)))
                << "row " << row << ", column " << column;
        }
}

class LookAtRows : public Camera, public ::testing::WithParamInterface<LookAtRow> {};

TEST_P(LookAtRows, SendsTheExactRotationThenTheEye)
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const LookAtRow &row = GetParam();

    lookAt(row.eye[0], row.eye[1], row.eye[2], row.centre[0], row.centre[1], row.centre[2],
           row.up[0], row.up[1], row.up[2]);

    ASSERT_EQ(multMatrixCalls, 1);
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(bitsOf(lastMultMatrix[k]), row.bits[k]) << "sent element " << k;
    ASSERT_EQ(translateCalls, 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(bitsOf(lastTranslate[i]), row.translate[i]) << "translation " << i;

    // The rotation stays as sent, but for the signs of zeros; the translation's last bits are
    // GL's.
    const std::vector<float> held = currentMatrix(GL_MODELVIEW_MATRIX);
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(bitsOf(held[k]) & 0x7FFFFFFF, row.bits[k] & 0x7FFFFFFF) << "held element " << k;
    EXPECT_EQ(held[15], 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Rows, LookAtRows, ::testing::ValuesIn(lookAtRows), CaseName());

TEST_F(Camera, LookAtFromTheScenesEyeTranslatesAlongTheViewingAxis)
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    lookAt(0.0f, 3.0f, 7.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f);

    // The distance sqrt(58) along the viewing axis.
    const std::vector<float> held = currentMatrix(GL_MODELVIEW_MATRIX);
    EXPECT_NEAR(held[12], 0.0f, 1e-6f);
    EXPECT_NEAR(held[13], 0.0f, 1e-6f);
    EXPECT_NEAR(held[14], -7.61577f, 1e-5f);
}

class LookAtDegenerate : public Camera, public ::testing::WithParamInterface<DegenerateViewRow> {};

TEST_P(LookAtDegenerate, SendsZeroRowsAndTheTranslation)
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const DegenerateViewRow &c = GetParam();

    lookAt(c.eye[0], c.eye[1], c.eye[2], 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f);

    ASSERT_EQ(multMatrixCalls, 1);
    for (int i = 0; i < c.zeroCount; ++i)
        EXPECT_EQ(lastMultMatrix[c.zeroElements[i]], 0.0f) << "element " << c.zeroElements[i];
    EXPECT_EQ(lastMultMatrix[15], 1.0f);
    ASSERT_EQ(translateCalls, 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(lastTranslate[i], -c.eye[i]);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

INSTANTIATE_TEST_SUITE_P(Rows, LookAtDegenerate, ::testing::ValuesIn(degenerateViewRows), CaseName());

class Normalize : public ::testing::TestWithParam<NormalizeRow> {};

TEST_P(Normalize, ScalesByTheReciprocalOfTheLength)
{
    const NormalizeRow &c = GetParam();
    Vec3 v = { c.in[0], c.in[1], c.in[2] };

    normalize(v);

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(bitsOf(v[i]), c.out[i]) << "component " << i;
}

INSTANTIATE_TEST_SUITE_P(Rows, Normalize, ::testing::ValuesIn(normalizeRows), CaseName());

class Cross : public ::testing::TestWithParam<CrossRow> {};

TEST_P(Cross, IsRightHandedAndAnticommutative)
{
    const CrossRow &c = GetParam();
    Vec3 out;

    cross(c.a, c.b, out);

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(bitsOf(out[i]), bitsOf(c.out[i])) << "component " << i;
}

INSTANTIATE_TEST_SUITE_P(Rows, Cross, ::testing::ValuesIn(crossRows), CaseName());

TEST(MakeIdentity, OverwritesEveryElement)
{
    Matrix4 m;
    for (float &element : m)
        element = 7.0f;
    makeIdentity(m);
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(bitsOf(m[k]), bitsOf(k % 5 == 0 ? 1.0f : 0.0f)) << "element " << k;
}

}  // namespace
