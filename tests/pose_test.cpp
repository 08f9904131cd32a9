// The cube's pose as idle steps it: the bounce, its period, and the spin angles, which are never
// reduced and grow until a single-precision addition no longer changes them.
#include <algorithm>

#include <gtest/gtest.h>

#include "arithmetic_rows.h"
#include "float_bits.h"
#include "offscreen/offscreen.h"
#include "scene/scene.h"
#include "tests/case_name.h"

namespace {

class Pose : public ::testing::Test {
protected:
    void SetUp() override
    {
        xrot = 0.0f;
        yrot = 0.0f;
        cubeHeight = 1.0f;
        rising = true;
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
    float heights[2 * bouncePeriodCalls + 1];
    bool directions[2 * bouncePeriodCalls + 1];
    heights[0] = cubeHeight;
    directions[0] = rising;
    for (int call = 1; call <= 2 * bouncePeriodCalls; ++call) {
        idle();
        heights[call] = cubeHeight;
        directions[call] = rising;
    }
    for (int call = 1; call <= bouncePeriodCalls; ++call) {
        EXPECT_EQ(bitsOf(heights[call + bouncePeriodCalls]), bitsOf(heights[call])) << "call " << call + bouncePeriodCalls;
        EXPECT_EQ(directions[call + bouncePeriodCalls], directions[call]) << "call " << call + bouncePeriodCalls;
    }
    // From the top the way down to 1.02, two calls before the bottom, retraces the way up bit for
    // bit.
    for (int k = 1; k < bounceTopCall; ++k)
        EXPECT_EQ(bitsOf(heights[bounceTopCall + k]), bitsOf(heights[bounceTopCall - k])) << "k = " << k;
    EXPECT_EQ(*std::max_element(heights, heights + 2 * bouncePeriodCalls + 1), heights[bounceTopCall]);
    EXPECT_EQ(*std::min_element(heights, heights + 2 * bouncePeriodCalls + 1), heights[bounceBottomCall]);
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
