// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The snapshot tool built for one Debian ARM architecture (QUILLMERE_CROSS_ARCHITECTURE: armel,
// ARMv5TE soft-float, or arm64), run under qemu-user against its sysroot, draws the very pixels
// of this machine's own build of it: every frame of one bounce at the device's screen size and a
// few at a larger size, with the same rasteriser pinned on both sides, each rasteriser that the
// architecture is held to (QUILLMERE_CROSS_RASTERISERS). llvmpipe generates its code for the
// processor's features, and with AVX2 and FMA a few pixels of some frames come out one level
// apart; so this machine's side is held to SSE4.1.
#include <stdio.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/case_name.h"
#include "tests/cross/debian/name_list.h"
#include "tests/snapshot/picture_files.h"
#include "tests/support/child_process.h"
#include "tests/support/temporary_folder.h"

namespace {

// How long each side may take to draw its frames, seconds: softpipe under qemu-arm draws a
// 240x320 frame in about a third of a second on an idle machine.
const double drawTimeout = 300.0;

// Differing pixels that a failure lists at most, for each frame.
const int pixelsShown = 5;

// A rasteriser and the settings that pin it, for this machine's side and the ARM side.
struct Rasteriser {
    const char *name;
    std::vector<std::string> hostSettings;
    std::vector<std::string> armSettings;
};

// A picture size and the frames drawn at it.
struct FrameSet {
    const char *name;
    int width;
    int height;
    std::vector<int> frames;
};

// One rasteriser and one set of frames.
struct FramesCase {
    std::string name;
    Rasteriser rasteriser;
    FrameSet frameSet;
};

// The frames from first to last.
std::vector<int> frameRange(int first, int last)
{
    std::vector<int> frames;
    for (int frame = first; frame <= last; ++frame)
        frames.push_back(frame);
    return frames;
}

// Every rasteriser that the architecture is held to against every set of frames. The bounce (104 steps) is cut into four runs
// that can go side by side; at 640x480, its first frame, the top (51), the bottom (103) and two
// between.
std::vector<FramesCase> framesCases()
{
    const std::vector<Rasteriser> rasterisers = {
        { "softpipe",
          { "LIBGL_ALWAYS_SOFTWARE=1", "GALLIUM_DRIVER=softpipe" },
          { "LIBGL_ALWAYS_SOFTWARE=1", "GALLIUM_DRIVER=softpipe" } },
        { "llvmpipe",
          { "LIBGL_ALWAYS_SOFTWARE=1", "GALLIUM_DRIVER=llvmpipe",
            "GALLIUM_OVERRIDE_CPU_CAPS=sse4.1" },
          { "LIBGL_ALWAYS_SOFTWARE=1", "GALLIUM_DRIVER=llvmpipe" } },
    };
    const std::vector<FrameSet> frameSets = {
        { "bounce0to25", 240, 320, frameRange(0, 25) },
        { "bounce26to51", 240, 320, frameRange(26, 51) },
        { "bounce52to77", 240, 320, frameRange(52, 77) },
        { "bounce78to103", 240, 320, frameRange(78, 103) },
        { "large", 640, 480, { 0, 25, 51, 77, 103 } },
    };
    std::vector<FramesCase> cases;
    for (const Rasteriser &rasteriser : rasterisers) {
        if (!listed(rasteriser.name, QUILLMERE_CROSS_RASTERISERS))
            continue;
        for (const FrameSet &frameSet : frameSets)
            cases.push_back(
                { std::string(rasteriser.name) + "_" + frameSet.name, rasteriser, frameSet });
    }
    return cases;
}

// The tool's arguments for a set of frames, written as folder/frame-N.png.
std::vector<std::string> toolArguments(const FrameSet &frameSet, const std::string &folder)
{
    std::string frames;
    for (int frame : frameSet.frames)
        frames += (frames.empty() ? "" : ",") + std::to_string(frame);
    return { "--size", std::to_string(frameSet.width) + "x" + std::to_string(frameSet.height),
             "--frames", frames, "--output", folder + "/frame.png" };
}

// Starts `env settings... command... arguments...`.
::testing::AssertionResult start(const std::vector<std::string> &settings,
                                 const std::vector<std::string> &command,
                                 const std::vector<std::string> &arguments, ChildProcess *child)
{
    std::vector<std::string> argv = { "env" };
    argv.insert(argv.end(), settings.begin(), settings.end());
    argv.insert(argv.end(), command.begin(), command.end());
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::string error;
    if (!startChild(argv, {}, child, &error))
        return ::testing::AssertionFailure() << error;
    return ::testing::AssertionSuccess();
}

// Whether a started side ends within the deadline with status 0; if not, how, and what it wrote.
::testing::AssertionResult finishes(const char *side, ChildProcess *child)
{
    if (!waitForEnd(child, drawTimeout))
        return ::testing::AssertionFailure()
               << side << " still draws after " << drawTimeout << " s";
    if (!WIFEXITED(child->status) || WEXITSTATUS(child->status) != 0)
        return ::testing::AssertionFailure() << side << " " << describeEnd(*child) << ":\n"
                                             << childOutput(*child);
    return ::testing::AssertionSuccess();
}

// The pixel that starts at byte `at` of a decoded picture, as "rrggbbaa".
std::string pixelText(const Picture &picture, size_t at)
{
    char text[9];
    snprintf(text, sizeof text, "%02x%02x%02x%02x", picture.rgba[at], picture.rgba[at + 1],
             picture.rgba[at + 2], picture.rgba[at + 3]);
    return text;
}

// What differs between the two sides' pictures of one frame: nothing if every pixel is equal;
// otherwise how many pixels differ, and the first few of them.
std::string differences(const Picture &host, const Picture &arm)
{
    if (host.width != arm.width || host.height != arm.height)
        return "sizes " + std::to_string(host.width) + "x" + std::to_string(host.height) +
               " here and " + std::to_string(arm.width) + "x" + std::to_string(arm.height) +
               " on ARM";
    int differing = 0;
    std::string shown;
    for (int y = 0; y < host.height; ++y)
        for (int x = 0; x < host.width; ++x) {
            const size_t at = ((size_t)y * (size_t)host.width + (size_t)x) * 4;
            if (std::equal(&host.rgba[at], &host.rgba[at] + 4, &arm.rgba[at]))
                continue;
            if (differing++ < pixelsShown)
                shown += " (" + std::to_string(x) + ", " + std::to_string(y) + ") " +
                         pixelText(host, at) + " here, " + pixelText(arm, at) + " on ARM;";
        }
    if (differing == 0)
        return "";
    return std::to_string(differing) + " pixels differ, counted from the bottom row:" + shown;
}

class CrossFrames : public ::testing::TestWithParam<FramesCase> {
protected:
    void SetUp() override
    {
        root = makeTemporaryFolder("cross-frames");
        ASSERT_FALSE(root.empty());
        std::filesystem::create_directory(root + "/host");
        std::filesystem::create_directory(root + "/arm");
    }

    void TearDown() override
    {
        stopChild(&host);
        stopChild(&arm);
        std::filesystem::remove_all(root);
    }

    // The test's folder: host/ holds this machine's pictures, arm/ the ARM side's.
    std::string root;
    ChildProcess host;
    ChildProcess arm;
};

TEST_P(CrossFrames, EveryPixelAsOnThisMachine)
{
    const FramesCase &c = GetParam();
    // Both sides at once: each draws on one core.
    ASSERT_TRUE(start(c.rasteriser.hostSettings, { SNAPSHOT_TOOL },
                      toolArguments(c.frameSet, root + "/host"), &host));
    ASSERT_TRUE(start(c.rasteriser.armSettings,
                      { QUILLMERE_QEMU, "-L", QUILLMERE_CROSS_SYSROOT,
                        QUILLMERE_CROSS_SNAPSHOT_TOOL },
                      toolArguments(c.frameSet, root + "/arm"), &arm));
    ASSERT_TRUE(finishes("this machine's tool", &host));
    ASSERT_TRUE(finishes("the " QUILLMERE_CROSS_ARCHITECTURE " tool under qemu", &arm));

    int differingFrames = 0;
    for (int frame : c.frameSet.frames) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const std::string file = "/frame-" + std::to_string(frame) + ".png";
        Picture here;
        Picture there;
        std::string error;
        ASSERT_TRUE(readPng(root + "/host" + file, &here, &error)) << error;
        ASSERT_TRUE(readPng(root + "/arm" + file, &there, &error)) << error;
        EXPECT_EQ(here.width, c.frameSet.width);
        EXPECT_EQ(here.height, c.frameSet.height);
        const std::string differ = differences(here, there);
        if (!differ.empty()) {
            ++differingFrames;
            ADD_FAILURE() << differ;
        }
    }
    EXPECT_EQ(differingFrames, 0) << "of " << c.frameSet.frames.size() << " frames";
}

INSTANTIATE_TEST_SUITE_P(PinnedRasterisers, CrossFrames, ::testing::ValuesIn(framesCases()),
                         CaseName());

} // namespace
