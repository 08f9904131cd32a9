// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The cube's pose as idle steps it: the bounce, its period, and the spin angles, which are never
// reduced and grow until a single-precision addition no longer changes them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "arithmetic_rows.h"
#include "bounce_trace.h"
#include "float_bits.h"
#include "offscreen/offscreen.h"
#include "scene/scene.h"
#include "tests/case_name.h"

namespace {

class Pose : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetPose();
    }

    // Calls idle until it has been called `call` times since the initial pose.
    void stepTo(long call)
    {
        for (; calls < call; ++calls)
            idle();
    }

    long calls = 0;
};

TEST_F(Pose, BouncesThroughTheMotionTable)
{
    for (const BounceRow &row : bounceRows) {
        stepTo(row.call);
        if (row.height == 1.0f)
            EXPECT_EQ(cubeHeight, 1.0f) << "after call " << row.call;
        else
            EXPECT_NEAR(cubeHeight, row.height, bounceHeightTolerance) << "after call " << row.call;
        EXPECT_EQ(rising, row.rising) << "after call " << row.call;
    }
}

TEST_F(Pose, RepeatsEveryPeriodAndRetracesItsWayUp)
{
    const std::vector<std::string> faults = bounceFaults(traceTwoPeriods());
    EXPECT_EQ(faults, std::vector<std::string>{});
}

TEST_F(Pose, FirstStepAndOneRedisplayPerStep)
{
    const int before = offscreenRedisplays;
    stepTo(1);
    EXPECT_EQ(xrot, 2.0f);
    EXPECT_EQ(yrot, 3.0f);
    EXPECT_EQ(cubeHeight, 1.02f);
    EXPECT_TRUE(rising);
    stepTo(10);
    EXPECT_EQ(offscreenRedisplays, before + 10);
}

TEST_F(Pose, AnglesAreNotReducedModulo360)
{
    stepTo(120);
    EXPECT_EQ(yrot, 360.0f);
    stepTo(180);
    EXPECT_EQ(xrot, 360.0f);
    stepTo(181);
    EXPECT_EQ(xrot, 362.0f);
}

class Saturation : public Pose, public ::testing::WithParamInterface<SaturationRow> {};

TEST_P(Saturation, AngleStopsGrowingWhereSinglePrecisionRunsOut)
{
    const SaturationRow &row = GetParam();
    const float &angle = row.yAxis ? yrot : xrot;

    stepTo(row.lastBelow);
    EXPECT_LT(angle, row.limit);
    const float before = angle;
    stepTo(row.lastBelow + 1);
    EXPECT_EQ(angle, row.limit);
    EXPECT_GE(angle - before, row.smallestStep);
    EXPECT_LE(angle - before, row.largestStep);
    stepTo(row.lastBelow + 3);
    EXPECT_EQ(angle, row.limit);
}

INSTANTIATE_TEST_SUITE_P(Angles, Saturation, ::testing::ValuesIn(saturationRows), CaseName());

}  // namespace
