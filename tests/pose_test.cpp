// The cube's pose as idle steps it: the bounce, its period, and the spin angles, which are never
// reduced and grow until a single-precision addition no longer changes them.
#include <algorithm>

#include <gtest/gtest.h>

#include "float_bits.h"
#include "offscreen/offscreen.h"
#include "scene/scene.h"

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

struct BounceRow {
    long call;
    float height;
    bool rising;
};

TEST_F(Pose, BouncesThroughTheMotionTable)
{
    // Heights to seven significant digits; the rows with 1.0 are exact.
    const BounceRow rows[] = {
        { 1, 1.02f, true },       { 50, 1.999999f, true },  { 51, 2.019999f, false },
        { 52, 1.999999f, false }, { 101, 1.02f, false },    { 102, 1.0f, false },
        { 103, 0.98f, true },     { 104, 1.0f, true },      { 105, 1.02f, true },
    };
    for (const BounceRow &row : rows) {
        stepTo(row.call);
        if (row.height == 1.0f)
            EXPECT_EQ(cubeHeight, 1.0f) << "after call " << row.call;
        else
            EXPECT_NEAR(cubeHeight, row.height, 1e-6f) << "after call " << row.call;
        EXPECT_EQ(rising, row.rising) << "after call " << row.call;
    }
}

TEST_F(Pose, RepeatsEvery104CallsAndRetracesItsWayUp)
{
    float heights[209];
    bool directions[209];
    heights[0] = cubeHeight;
    directions[0] = rising;
    for (int call = 1; call <= 208; ++call) {
        idle();
        heights[call] = cubeHeight;
        directions[call] = rising;
    }
    for (int call = 1; call <= 104; ++call) {
        EXPECT_EQ(bitsOf(heights[call + 104]), bitsOf(heights[call])) << "call " << call + 104;
        EXPECT_EQ(directions[call + 104], directions[call]) << "call " << call + 104;
    }
    // From the top at call 51 the way down to 1.02 (call 101) retraces the way up bit for bit.
    for (int k = 1; k <= 50; ++k)
        EXPECT_EQ(bitsOf(heights[51 + k]), bitsOf(heights[51 - k])) << "k = " << k;
    EXPECT_EQ(*std::max_element(heights, heights + 209), heights[51]);
    EXPECT_EQ(*std::min_element(heights, heights + 209), heights[103]);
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

TEST_F(Pose, AnglesStopGrowingWhereSinglePrecisionRunsOut)
{
    stepTo(16777215);
    EXPECT_LT(xrot, 33554432.0f);
    stepTo(16777216);
    EXPECT_EQ(xrot, 33554432.0f);
    stepTo(16777218);
    EXPECT_EQ(xrot, 33554432.0f);

    // Past 2^24 the steps of 3 round to 2 or 4.
    stepTo(18175317);
    EXPECT_LT(yrot, 67108864.0f);
    const float before = yrot;
    stepTo(18175318);
    EXPECT_EQ(yrot, 67108864.0f);
    EXPECT_TRUE(yrot - before == 2.0f || yrot - before == 4.0f);
    stepTo(18175320);
    EXPECT_EQ(yrot, 67108864.0f);
}

}  // namespace
