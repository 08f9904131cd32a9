// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The browser build's matrix stacks, compiled for this machine: a rotation's sine and cosine
// for any angle the spin reaches, the order of the products, the stacks' limits, and the flags
// that tell the script which top to upload.
#include <math.h>

#include <gtest/gtest.h>

#include "gles.h"
#include "web/gl_matrices.h"

namespace {

// Both stacks back at the identity and at their bottoms, both flags cleared, the modelview's
// current, as a draw leaves them.
class Matrices : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (GLenum mode : {GL_PROJECTION, GL_MODELVIEW}) {
            glMatrixMode(mode);
            for (int k = 0; k < 40; ++k)
                glPopMatrix();
            glLoadIdentity();
        }
        uploaded();
    }

    // Clears both flags, as the script does once it has uploaded the tops.
    void uploaded()
    {
        shared->modelviewChanged = 0;
        shared->projectionChanged = 0;
    }

    SharedMatrices* shared = quillmereGlMatrices();
};

// An angle in degrees, and the sine and cosine of the same angle brought within one turn by an
// exact remainder, from this machine's libm.
struct RotationCase {
    float degrees;
    double sine;
    double cosine;
};

RotationCase reference(float degrees)
{
    const double radians = fmod(degrees, 360.0) * 3.14159265358979323846 / 180.0;
    return {degrees, sin(radians), cos(radians)};
}

TEST_F(Matrices, QuarterTurnsAreExact)
{
    // About z the top is [c s 0 0; -s c 0 0; ...] in columns; a quarter turn's sine and cosine
    // are 0 and 1 exactly, whatever the turns before it (the spin's angles are never reduced).
    const RotationCase cases[] = {
        {0.0f, 0.0, 1.0},      {90.0f, 1.0, 0.0},         {180.0f, 0.0, -1.0},
        {270.0f, -1.0, 0.0},   {-90.0f, -1.0, 0.0},       {360090.0f, 1.0, 0.0},
        {33554520.0f, 0.0, 1.0}, {-33554700.0f, 0.0, -1.0},  // 93207 turns, and 93207.5
    };
    for (const RotationCase& c : cases) {
        SCOPED_TRACE(c.degrees);
        glLoadIdentity();
        glRotatef(c.degrees, 0.0f, 0.0f, 1.0f);
        EXPECT_EQ(shared->modelview[0], (float)c.cosine);
        EXPECT_EQ(shared->modelview[1], (float)c.sine);
        EXPECT_EQ(shared->modelview[4], (float)-c.sine);
        EXPECT_EQ(shared->modelview[5], (float)c.cosine);
        EXPECT_EQ(shared->modelview[10], 1.0f);
    }
}

TEST_F(Matrices, AnyAngleWithinAFloatOfLibm)
{
    // Every quadrant, both signs, the spin's steps, and angles far past any number of turns
    // that a product of radians could keep (1e20 degrees is 1e20 mod 360 exactly).
    const float angles[] = {1.0f, 30.0f, 44.9f, 45.0f, 45.1f, 102.0f, 153.0f, 206.0f, 309.0f,
                            -30.0f, -135.0f, 12345.6f, 16777218.0f, 1e20f, -3e38f};
    for (float degrees : angles) {
        SCOPED_TRACE(degrees);
        const RotationCase expected = reference(degrees);
        glLoadIdentity();
        glRotatef(degrees, 0.0f, 0.0f, 1.0f);
        EXPECT_NEAR(shared->modelview[0], expected.cosine, 6e-8);
        EXPECT_NEAR(shared->modelview[1], expected.sine, 6e-8);
        EXPECT_NEAR(shared->modelview[4], -expected.sine, 6e-8);
    }
}

TEST_F(Matrices, ProductsOnTheRight)
{
    // GL multiplies the current matrix by each new one on its right: a translation after a
    // rotation moves along the rotated axes, one before it does not.
    glTranslatef(1.0f, 2.0f, 3.0f);
    glRotatef(90.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(shared->modelview[12], 1.0f);
    EXPECT_EQ(shared->modelview[13], 2.0f);
    glLoadIdentity();
    glRotatef(90.0f, 0.0f, 0.0f, 1.0f);
    glTranslatef(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(shared->modelview[12], -2.0f);
    EXPECT_EQ(shared->modelview[13], 1.0f);
    EXPECT_EQ(shared->modelview[14], 3.0f);
    // A mirror and a given matrix, on the right likewise.
    const GLfloat shear[16] = {1, 0, 0, 0, 0.5f, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    glLoadIdentity();
    glScalef(1.0f, -1.0f, 1.0f);
    glMultMatrixf(shear);
    EXPECT_EQ(shared->modelview[4], 0.5f);
    EXPECT_EQ(shared->modelview[5], -1.0f);
}

TEST_F(Matrices, RotationAboutNoAxisChangesNothing)
{
    glRotatef(30.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(shared->modelviewChanged, 0);
    EXPECT_EQ(shared->modelview[0], 1.0f);
    EXPECT_EQ(shared->modelview[1], 0.0f);
}

TEST_F(Matrices, PushesAndPopsPastTheLimits)
{
    // 32 matrices a stack, its top included: of 40 pushes, each after a step along x, the last
    // 9 are ignored; of 40 pops the last 9 are ignored, and the bottom is the first step's.
    for (int k = 1; k <= 40; ++k) {
        glTranslatef(1.0f, 0.0f, 0.0f);
        glPushMatrix();
    }
    EXPECT_EQ(shared->modelview[12], 40.0f);
    glPopMatrix();
    EXPECT_EQ(shared->modelview[12], 31.0f);
    for (int k = 0; k < 39; ++k)
        glPopMatrix();
    EXPECT_EQ(shared->modelview[12], 1.0f);
}

TEST_F(Matrices, FlagsTellWhichTopChanged)
{
    // A push leaves the top as it was; a pop, a load or a product changes it; the projection's
    // calls change the projection's flag only.
    glPushMatrix();
    EXPECT_EQ(shared->modelviewChanged, 0);
    glPopMatrix();
    EXPECT_EQ(shared->modelviewChanged, 1);
    uploaded();
    glMatrixMode(GL_PROJECTION);
    glScalef(2.0f, 2.0f, 2.0f);
    EXPECT_EQ(shared->projectionChanged, 1);
    EXPECT_EQ(shared->modelviewChanged, 0);
    EXPECT_EQ(shared->projection[0], 2.0f);
    EXPECT_EQ(shared->modelview[0], 1.0f);
    uploaded();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    EXPECT_EQ(shared->modelviewChanged, 1);
    EXPECT_EQ(shared->projectionChanged, 0);
}

} // namespace
