// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The pictures quillmere-snapshot writes, decoded and checked region by region against what
// the scene must show at each frame's pose.
#include <algorithm>

#include <gtest/gtest.h>

#include "tests/case_name.h"
#include "snapshot_fixture.h"

namespace {

// A file the tool must write, and the frame it must hold.
struct ExpectedStill {
    const char *file;
    int frame;
};

// One run that writes PNG files. The width and height are what every listed picture must measure,
// so a case whose arguments give no size states the tool's default.
struct StillCase {
    const char *name;
    std::vector<std::string> arguments;
    int width;
    int height;
    std::vector<ExpectedStill> files;  // the whole content of the folder afterwards
};

class SnapshotStills : public Snapshot, public ::testing::WithParamInterface<StillCase> {};

TEST_P(SnapshotStills, EachFileHoldsItsFrameAsTheSceneDrawsIt)
{
    const StillCase &c = GetParam();
    const ToolRun result = run(c.arguments);
    ASSERT_EQ(result.status, 0) << result.errors;
    // A successful run must also leave standard error empty.
    EXPECT_EQ(result.errors, "");

    std::vector<std::string> names;
    for (const ExpectedStill &expected : c.files)
        names.push_back(expected.file);
    // The cases list files by frame, but the comparison needs name order, in which
    // quillmere-103.png comes before quillmere-51.png.
    std::sort(names.begin(), names.end());
    // Compares the whole folder, so a file too many fails as well as a missing one. It is fatal
    // because the loop below opens each name.
    ASSERT_EQ(listing(work), names);
    for (const ExpectedStill &expected : c.files) {
        SCOPED_TRACE(expected.file);
        Picture picture;
        std::string error;
        // Fatal, because picture's width and height are uninitialised until readPng sets them.
        ASSERT_TRUE(readPng(work + "/" + expected.file, &picture, &error)) << error;
        EXPECT_EQ(picture.width, c.width);
        EXPECT_EQ(picture.height, c.height);
        // Each text returned is one failed check. Reporting them without stopping lets the
        // remaining files be checked too.
        for (const std::string &failure : checkAsFrame(picture, expected.frame))
            ADD_FAILURE() << failure;
    }
}

// Frame 51 is the top of the bounce, where the mirror image is cut at the floor's near edge;
// frame 103 the bottom.
INSTANTIATE_TEST_SUITE_P(
    Runs, SnapshotStills,
    ::testing::Values(
        StillCase{ "defaults", {}, 240, 320, { { "quillmere.png", 0 } } },
        StillCase{ "oneFrameAtItsPath", { "--frames", "51", "--output", "top.png" }, 240, 320, { { "top.png", 51 } } },
        StillCase{ "shortOptions", { "-s", "100x60", "-f", "103", "-o", "low.png" }, 100, 60, { { "low.png", 103 } } },
        StillCase{ "leadingZeros", { "-s", "0100x060", "-f", "0103", "-o", "low.png" }, 100, 60, { { "low.png", 103 } } },
        StillCase{ "severalTall", { "--frames=0,51,103", "--output=frame.png" }, 240, 320,
                   { { "frame-0.png", 0 }, { "frame-51.png", 51 }, { "frame-103.png", 103 } } },
        StillCase{ "severalWide", { "--size", "320x240", "--frames", "103,0-1,51" }, 320, 240,
                   { { "quillmere-0.png", 0 }, { "quillmere-1.png", 1 }, { "quillmere-51.png", 51 },
                     { "quillmere-103.png", 103 } } },
        // A range inside another keeps the outer one whole.
        StillCase{ "rangeInsideAnother", { "-s", "60x80", "-f", "0-9,2-3" }, 60, 80,
                   { { "quillmere-0.png", 0 }, { "quillmere-1.png", 1 }, { "quillmere-2.png", 2 },
                     { "quillmere-3.png", 3 }, { "quillmere-4.png", 4 }, { "quillmere-5.png", 5 },
                     { "quillmere-6.png", 6 }, { "quillmere-7.png", 7 }, { "quillmere-8.png", 8 },
                     { "quillmere-9.png", 9 } } },
        // A range of one frame is one frame at the output path itself.
        StillCase{ "rangeOfOneFrame", { "-s", "60x80", "-f", "5-5", "-o", "five.png" }, 60, 80, { { "five.png", 5 } } }),
    CaseName());

// One output path and the files it must lead to, as paths relative to the work folder. The folder
// itself is left out of files, since the test adds it.
struct NamingCase {
    const char *name;
    const char *folder;  // made before the run; "" for none
    const char *output;
    std::vector<std::string> files;
};

class SnapshotNaming : public Snapshot, public ::testing::WithParamInterface<NamingCase> {};

TEST_P(SnapshotNaming, SeveralFramesGetTheirNumberBeforeTheExtension)
{
    const NamingCase &c = GetParam();
    std::vector<std::string> expected = c.files;
    // An empty string has the terminating zero as its first character, so this skips cases without
    // a folder.
    if (*c.folder) {
        std::filesystem::create_directory(work + "/" + c.folder);
        // The listing names a folder as an entry of its own, with a slash at the end.
        expected.push_back(std::string(c.folder) + "/");
    }
    std::sort(expected.begin(), expected.end());

    // The frames come out of order and with a repeat, yet each case expects just two files,
    // numbered 0 and 2. The pictures are not decoded here, so 4x4 is enough.
    const ToolRun result = run({ "--size", "4x4", "--frames", "2,0,0", "--output", c.output });

    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(listing(work), expected);
}

// The number goes before the last dot of the file name, as in shot.v2-0.png. A dot that starts the
// name or belongs to the folder does not begin an extension, so .shot becomes .shot-0 and
// out.d/shot becomes out.d/shot-0.
INSTANTIATE_TEST_SUITE_P(
    Outputs, SnapshotNaming,
    ::testing::Values(NamingCase{ "extension", "", "shot.png", { "shot-0.png", "shot-2.png" } },
                      NamingCase{ "twoDots", "", "shot.v2.png", { "shot.v2-0.png", "shot.v2-2.png" } },
                      NamingCase{ "noExtension", "", "shot", { "shot-0", "shot-2" } },
                      NamingCase{ "hiddenName", "", ".shot", { ".shot-0", ".shot-2" } },
                      NamingCase{ "dotInFolder", "out.d", "out.d/shot", { "out.d/shot-0", "out.d/shot-2" } }),
    CaseName());

// One animated run. The GIF must hold frameCount consecutive frames from firstFrame on: 51 and 10
// stand for frames 51 to 60.
struct AnimationCase {
    const char *name;
    std::vector<std::string> arguments;
    const char *file;
    int width;
    int height;
    int firstFrame;
    int frameCount;
};

class SnapshotAnimation : public Snapshot, public ::testing::WithParamInterface<AnimationCase> {};

TEST_P(SnapshotAnimation, HoldsEveryFrameInOrderLoopingForever)
{
    const AnimationCase &c = GetParam();
    const ToolRun result = run(c.arguments);
    ASSERT_EQ(result.status, 0) << result.errors;
    // An animation is a single file at the output path, with no frame number added and no stills
    // beside it.
    ASSERT_EQ(listing(work), std::vector<std::string>{ c.file });

    Animation animation;
    std::string error;
    ASSERT_TRUE(readGif(work + "/" + c.file, &animation, &error)) << error;
    EXPECT_EQ(animation.width, c.width);
    EXPECT_EQ(animation.height, c.height);
    EXPECT_TRUE(animation.loopsForever);
    // Fatal, because the loop indexes frames and delays up to frameCount. readGif fills both
    // together, so one length covers both.
    ASSERT_EQ((int)animation.frames.size(), c.frameCount);
    for (int i = 0; i < c.frameCount; ++i) {
        SCOPED_TRACE("frame " + std::to_string(c.firstFrame + i));
        // Every frame must last equally long, the last one included, so that the loop runs on
        // without a pause.
        EXPECT_EQ(animation.delays[(size_t)i], 3) << "hundredths of a second";
        // The palette's nearest colours stay within the checks' tolerances.
        for (const std::string &failure : checkAsFrame(animation.frames[(size_t)i], c.firstFrame + i))
            ADD_FAILURE() << failure;
    }
}

// Without a frame list the animation covers frames 0 to 103, hence 104. The ranges 5-9 and 0-6
// name 5 + 7 = 12 frames, but 5 and 6 are in both, so 10 remain, and they must come in ascending
// order although the later range is given first.
INSTANTIATE_TEST_SUITE_P(
    Runs, SnapshotAnimation,
    ::testing::Values(AnimationCase{ "wholeBounce", { "--animate", "--size", "120x160", "-o", "bounce.gif" },
                                     "bounce.gif", 120, 160, 0, 104 },
                      AnimationCase{ "chosenFramesAtDefaults", { "-a", "-f", "51-60" }, "quillmere.gif", 240, 320, 51, 10 },
                      AnimationCase{ "overlappingRangesOnce", { "-a", "-s", "60x80", "-f", "5-9,0-6" }, "quillmere.gif",
                                     60, 80, 0, 10 }),
    CaseName());

}  // namespace
