// The camera's matrices, bit for bit, as sent to GL and as GL holds them afterwards, in a real
// OpenGL ES 1.1 context.
#include <math.h>
#include <stdint.h>
#include <string.h>

#include <gtest/gtest.h>

#include "camera/camera.h"
#include "case_name.h"
#include "float_bits.h"
#include "gl_context.h"
#include "gl_spy.h"
#include "gles.h"

namespace {

// Shows a row of a case table by its name in GoogleTest's messages.
template <typename Case>
auto operator<<(std::ostream &out, const Case &row) -> decltype(out << row.name)
{
    return out << row.name;
}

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

// perspective(45, aspect, 1, 100) as reshape calls it: only element 0 depends on the aspect.
struct AspectCase {
    const char *name;
    float aspect;
    uint32_t element0;
};

class PerspectiveAspect : public Camera, public ::testing::WithParamInterface<AspectCase> {};

TEST_P(PerspectiveAspect, SendsAndLeavesTheExactProjection)
{
    perspective(45.0f, GetParam().aspect, 1.0f, 100.0f);

    ASSERT_EQ(multMatrixCalls, 1);
    uint32_t expected[16] = {};
    expected[0] = GetParam().element0;
    expected[5] = 0x401A8279;   // ct = 2.41421342, one unit in the last place below cot(pi/8)
    expected[10] = 0xBF8295FB;  // -1.0202020
    expected[11] = 0xBF800000;  // -1
    expected[14] = 0xC0014AFD;  // -2.0202019
    const std::vector<float> held = currentMatrix(GL_PROJECTION_MATRIX);
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(bitsOf(lastMultMatrix[k]), expected[k]) << "sent element " << k;
        EXPECT_EQ(bitsOf(held[k]), expected[k]) << "held element " << k;
    }
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

INSTANTIATE_TEST_SUITE_P(Windows, PerspectiveAspect,
                         ::testing::Values(AspectCase{ "square", 1.0f, 0x401A8279 },  // 2.4142134
                                           AspectCase{ "tall240x320", 0.75f, 0x404E034C },  // 3.2189512
                                           AspectCase{ "wide320x240", 320.0f / 240.0f, 0x3FE7C3B5 }),  // 1.8106600
                         CaseName());

TEST_F(Camera, PerspectiveWithZeroNearKeepsSignedZero)
{
    perspective(45.0f, 1.0f, 0.0f, 100.0f);

    ASSERT_EQ(multMatrixCalls, 1);
    EXPECT_EQ(bitsOf(lastMultMatrix[10]), 0xBF800000u);  // -1
    EXPECT_EQ(bitsOf(lastMultMatrix[14]), 0x80000000u);  // -0
}

TEST_F(Camera, PerspectiveOfAFullTurnIsNotRefused)
{
    perspective(360.0f, 1.0f, 1.0f, 100.0f);

    ASSERT_EQ(multMatrixCalls, 1);
    // The half-angle rounds to 3.1415927, whose sine (about -8.74e-8) is not zero.
    EXPECT_NEAR(lastMultMatrix[5], 1.1438667e7f, 2.0f);
}

// Arguments for which perspective must make no GL call at all.
struct DegenerateCase {
    const char *name;
    float fov, aspect, zNear, zFar;
};

class PerspectiveDegenerate : public Camera, public ::testing::WithParamInterface<DegenerateCase> {};

TEST_P(PerspectiveDegenerate, LeavesTheCurrentMatrixAlone)
{
    glLoadMatrixf(marker);
    const DegenerateCase &c = GetParam();

    perspective(c.fov, c.aspect, c.zNear, c.zFar);

    EXPECT_EQ(multMatrixCalls, 0);
    const std::vector<float> held = currentMatrix(GL_PROJECTION_MATRIX);
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(bitsOf(held[k]), bitsOf(marker[k])) << "element " << k;
}

INSTANTIATE_TEST_SUITE_P(Cases, PerspectiveDegenerate,
                         ::testing::Values(DegenerateCase{ "nearEqualsFar", 45.0f, 1.0f, 5.0f, 5.0f },
                                           DegenerateCase{ "fovZero", 0.0f, 1.0f, 1.0f, 100.0f },
                                           DegenerateCase{ "aspectZero", 45.0f, 0.0f, 1.0f, 100.0f },
                                           DegenerateCase{ "aspectNegativeZero", 45.0f, -0.0f, 1.0f, 100.0f }),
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

TEST_F(Camera, LookAtFromTheScenesEye)
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    lookAt(0.0f, 3.0f, 7.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f);

    ASSERT_EQ(multMatrixCalls, 1);
    // Rows s = (1, -0, 0), u = (0, 0.91914499, -0.39391929), -f = (-0, 0.39391929, 0.919144988):
    // f's z is the product with the reciprocal of the length, one unit in the last place closer
    // to zero than the quotient (0xBF6B4D17) would be.
    const uint32_t expected[16] = {
        0x3F800000, 0x00000000, 0x80000000, 0,
        0x80000000, 0x3F6B4D16, 0x3EC9AFCA, 0,
        0x00000000, 0xBEC9AFCA, 0x3F6B4D16, 0,
        0, 0, 0, 0x3F800000,
    };
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(bitsOf(lastMultMatrix[k]), expected[k]) << "sent element " << k;
    ASSERT_EQ(translateCalls, 1);
    EXPECT_EQ(bitsOf(lastTranslate[0]), 0x80000000u);
    EXPECT_EQ(lastTranslate[1], -3.0f);
    EXPECT_EQ(lastTranslate[2], -7.0f);

    // GL may drop the sign of a zero when it multiplies; every other bit of the rotation stays,
    // and the translation is the distance sqrt(58) along the viewing axis.
    const std::vector<float> held = currentMatrix(GL_MODELVIEW_MATRIX);
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(bitsOf(held[k]) & 0x7FFFFFFF, expected[k] & 0x7FFFFFFF) << "held element " << k;
    EXPECT_NEAR(held[12], 0.0f, 1e-6f);
    EXPECT_NEAR(held[13], 0.0f, 1e-6f);
    EXPECT_NEAR(held[14], -7.61577f, 1e-5f);
    EXPECT_EQ(held[15], 1.0f);
}

// lookAt validates nothing: degenerate views give zero rows, and the translation still follows.
struct DegenerateViewCase {
    const char *name;
    float eye[3];
    int zeroElements[9];
    int zeroCount;
};

class LookAtDegenerate : public Camera, public ::testing::WithParamInterface<DegenerateViewCase> {};

TEST_P(LookAtDegenerate, SendsZeroRowsAndTheTranslation)
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const DegenerateViewCase &c = GetParam();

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

INSTANTIATE_TEST_SUITE_P(Cases, LookAtDegenerate,
                         ::testing::Values(
                             // Eye at the centre: the whole upper-left 3 x 3 block is zero.
                             DegenerateViewCase{ "eyeAtCentre", { 0, 0, 0 }, { 0, 1, 2, 4, 5, 6, 8, 9, 10 }, 9 },
                             // Looking straight down along up: the side and up rows are zero.
                             DegenerateViewCase{ "upAlongView", { 0, 5, 0 }, { 0, 4, 8, 1, 5, 9 }, 6 }),
                         CaseName());

// normalize(v): the expected bits of each component.
struct NormalizeCase {
    const char *name;
    float in[3];
    uint32_t out[3];
};

class Normalize : public ::testing::TestWithParam<NormalizeCase> {};

TEST_P(Normalize, ScalesByTheReciprocalOfTheLength)
{
    const NormalizeCase &c = GetParam();
    Vec3 v = { c.in[0], c.in[1], c.in[2] };

    normalize(v);

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(bitsOf(v[i]), c.out[i]) << "component " << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, Normalize,
                         ::testing::Values(
                             NormalizeCase{ "zero", { 0, 0, 0 }, { 0, 0, 0 } },
                             // Squares that underflow make a length of zero: left as it is.
                             NormalizeCase{ "underflowing", { 1e-30f, -1e-30f, 0 }, { 0x0DA24260, 0x8DA24260, 0 } },
                             NormalizeCase{ "threeFourZero", { 3, 4, 0 }, { 0x3F19999A, 0x3F4CCCCD, 0 } },
                             // The scene's forward vector: z differs from division in the last bit.
                             NormalizeCase{ "scenesForward", { 0, -3, -7 }, { 0, 0xBEC9AFCA, 0xBF6B4D16 } }),
                         CaseName());

TEST(Cross, IsRightHandedAndAnticommutative)
{
    const Vec3 x = { 1, 0, 0 }, y = { 0, 1, 0 }, z = { 0, 0, 1 };
    Vec3 out;
    cross(x, y, out);
    EXPECT_EQ(out[0], z[0]);
    EXPECT_EQ(out[1], z[1]);
    EXPECT_EQ(out[2], z[2]);
    cross(y, x, out);
    EXPECT_EQ(out[2], -1.0f);
    const Vec3 a = { 2, 3, 4 }, b = { 5, 6, 7 };
    cross(a, b, out);
    EXPECT_EQ(out[0], -3.0f);
    EXPECT_EQ(out[1], 6.0f);
    EXPECT_EQ(out[2], -3.0f);
}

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
