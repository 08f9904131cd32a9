// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// A long run of the main loop's work, offscreen in OpenGL ES 1.1 at the device's size: display
// then idle, frame after frame. No GL error may arise, resident memory must stay flat once the
// driver has settled, and the pose at the end must be the one that the step rule gives. Beside
// it, the bounce period that the scene's header states is checked against the steps themselves.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "app/app.h"
#include "float_bits.h"
#include "frame_checks.h"
#include "gles.h"
#include "offscreen/offscreen.h"
#include "scene/scene.h"

namespace {

// The device's screen, pixels.
const int width = 240;
const int height = 320;

// Frames in the run; --frames=N on the command line sets it.
long frames = 20000;

// Frames after which the driver's caches and pools are taken to have reached their size.
const long settleFrames = 1000;

// Frames between two readings of resident memory.
const long sampleInterval = 1000;

// Most that resident memory may grow after settling, bytes. A leak of 64 bytes a frame grows it
// by over 600 kB in 20,000 frames; the driver's own variation stays far below (none was seen).
const long maxGrowth = 256 * 1024;

// AddressSanitizer keeps freed blocks in quarantine, so resident memory grows by design in that
// build; LeakSanitizer looks for leaks there instead.
#ifdef __SANITIZE_ADDRESS__
const bool residentMemoryMeaningful = false;
#else
const bool residentMemoryMeaningful = true;
#endif

// Calls of idle after which the bounce repeats, by the written step rule.
// Retyped on purpose: an oracle of its own, not the scene header's value.
const long ruleBouncePeriod = 104;

// More calls than any period of the bounce could take: the search for one gives up here.
const long periodSearchLimit = 100000;

// The process's resident memory in bytes, from /proc/self/statm.
long residentBytes()
{
    FILE *statm = fopen("/proc/self/statm", "r");
    long size = 0;
    long resident = -1;
    if (statm) {
        if (fscanf(statm, "%ld %ld", &size, &resident) != 2)
            resident = -1;
        fclose(statm);
    }
    return resident < 0 ? -1 : resident * sysconf(_SC_PAGESIZE);
}

// The pose as a separate single-precision loop of the step rule computes it.
struct Pose {
    float xrot = 0.0f;
    float yrot = 0.0f;
    float height = 1.0f;
    bool rising = true;
};

// The pose after `calls` steps from the initial one. The steps and turning heights are retyped
// on purpose from the written rule, not taken from the code under test.
Pose expectedPose(long calls)
{
    Pose pose;
    for (long call = 0; call < calls; ++call) {
        pose.xrot += 2.0f;
        pose.yrot += 3.0f;
        pose.height += pose.rising ? 0.02f : -0.02f;
        if (pose.height > 2.0f)
            pose.rising = false;
        if (pose.height < 1.0f)
            pose.rising = true;
    }
    return pose;
}

// The period that the scene's header states is the one its own steps give: from the initial
// pose, the real idle first brings back the initial height and direction after that many calls.
TEST(BouncePeriod, IsWhenTheRealStepsFirstReturnToTheInitialPose)
{
    resetPose();
    const uint32_t initialBits = bitsOf(cubeHeight);
    long calls = 0;
    do {
        idle();
        ++calls;
    } while ((bitsOf(cubeHeight) != initialBits || !rising) && calls < periodSearchLimit);

    EXPECT_EQ(calls, ruleBouncePeriod);
    EXPECT_EQ(calls, (long)bouncePeriod);
}

TEST(LongRun, HoldsMemoryAndPoseWithoutGlErrors)
{
    std::string error;
    ASSERT_TRUE(offscreenOpen(OffscreenApi::gles1, width, height, &error)) << error;
    resetPose();
    init();
    reshape(width, height);

    long settled = -1;
    long peak = -1;
    long firstGlError = -1;
    for (long frame = 1; frame <= frames; ++frame) {
        display();
        idle();
        if (firstGlError < 0 && glGetError() != GL_NO_ERROR)
            firstGlError = frame;
        if (frame % sampleInterval == 0) {
            glFinish();
            const long resident = residentBytes();
            ASSERT_GT(resident, 0) << "no reading from /proc/self/statm";
            if (frame == settleFrames)
                settled = resident;
            else if (frame > settleFrames && resident > peak)
                peak = resident;
        }
    }
    EXPECT_EQ(firstGlError, -1) << "first GL error after frame " << firstGlError;
    EXPECT_EQ(offscreenSwaps, frames);
    EXPECT_EQ(offscreenRedisplays, frames);
    ASSERT_GT(settled, 0);
    printf("resident memory: %ld bytes after %ld frames, peak %ld bytes after that (growth %ld)\n",
           settled, settleFrames, peak, peak - settled);
    if (residentMemoryMeaningful) {
        EXPECT_LE(peak - settled, maxGrowth);
    }

    const Pose expected = expectedPose(frames);
    EXPECT_EQ(bitsOf(xrot), bitsOf(expected.xrot));
    EXPECT_EQ(bitsOf(yrot), bitsOf(expected.yrot));
    EXPECT_EQ(bitsOf(cubeHeight), bitsOf(expected.height));
    EXPECT_EQ(rising, expected.rising);
    // Below 2^24 every step is exact; the bounce is periodic.
    EXPECT_EQ(xrot, 2.0f * (float)frames);
    EXPECT_EQ(yrot, 3.0f * (float)frames);
    const Pose inPeriod = expectedPose(frames % ruleBouncePeriod);
    EXPECT_EQ(bitsOf(cubeHeight), bitsOf(inPeriod.height));
    EXPECT_EQ(rising, inPeriod.rising);

    // The frame at the final pose is still the right picture.
    const FrameView view = frameView(width, height);
    display();
    for (const std::string &failure :
         checkFrame(offscreenPixels(width, height), view, cubeHeight, xrot, yrot))
        ADD_FAILURE() << failure;
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    offscreenClose();
}

}  // namespace

// Google Test's main, with --frames=N for the length of the run.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (strncmp(argv[i], "--frames=", 9) == 0)
            frames = atol(argv[i] + 9);
    }
    if (frames < settleFrames + sampleInterval) {
        fprintf(stderr, "long_run_test: --frames must be at least %ld\n",
                settleFrames + sampleInterval);
        return 2;
    }
    return RUN_ALL_TESTS();
}
