// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// quillmere-snapshot --passes N, checked as a learner would look at the four pictures of a
// frame: the first is the floor's stencil mask, white on black; the second lights only pixels
// inside that mask; the third is the floor blended over the second; the fourth differs from the
// third only where the real cube lies, and is the usual frame, byte for byte. Each run draws
// several frames, so that a pass that left GL in another state would spoil the frames after it.
#include <math.h>

#include <gtest/gtest.h>

#include "snapshot_fixture.h"
#include "tests/case_name.h"

namespace {

// The frames drawn: the initial pose, the top of the bounce (where the floor's near edge cuts
// the mirror image) and the bottom.
const std::vector<int> frames = { 0, 51, 103 };

// Steps of 8 bits by which a blended channel may differ from 0.4 of white over 0.6 of the
// mirror image, as the GL rounds.
const int blendTolerance = 2;

// Fewest pixels that the mirror image and the real cube must light, so that no check passes
// on an empty region.
const int leastPixels = 20;

// The floor's grey, 0.4 of white in 8-bit steps, retyped from the written rule.
const int floorGrey = 102;

struct PassesCase {
    const char *name;
    int width;
    int height;
};

class SnapshotPasses : public Snapshot, public ::testing::WithParamInterface<PassesCase> {
protected:
    // The pictures of every frame after the first passes, and with no --passes, in the order
    // of frames; fails the test if the tool does.
    std::vector<Picture> drawn(const std::string &passes)
    {
        const PassesCase &c = GetParam();
        const std::string stem = passes.empty() ? "usual" : "passes" + passes;
        std::vector<std::string> arguments = { "-s", std::to_string(c.width) + "x" + std::to_string(c.height),
                                               "-f", "0,51,103", "-o", stem + ".png" };
        if (!passes.empty())
            arguments.insert(arguments.end(), { "--passes", passes });
        const ToolRun result = run(arguments);
        EXPECT_EQ(result.status, 0) << result.errors;
        std::vector<Picture> pictures;
        for (int frame : frames) {
            Picture picture = { 0, 0, {} };
            std::string error;
            EXPECT_TRUE(readPng(work + "/" + stem + "-" + std::to_string(frame) + ".png", &picture, &error)) << error;
            pictures.push_back(picture);
        }
        return pictures;
    }
};

// The pixel at index (in pixels) of picture.
const unsigned char *pixelOf(const Picture &picture, size_t index)
{
    return &picture.rgba[index * 4];
}

// Whether a pixel is black.
bool isBlack(const unsigned char *pixel)
{
    return pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 0;
}

TEST_P(SnapshotPasses, ShowEachPassAsTheFrameStandsAfterIt)
{
    const PassesCase &c = GetParam();
    const std::vector<Picture> mask = drawn("1"), mirror = drawn("2"), floor = drawn("3"), whole = drawn("4");
    drawn("");
    ASSERT_FALSE(HasFailure());
    for (size_t f = 0; f < frames.size(); ++f) {
        SCOPED_TRACE("frame " + std::to_string(frames[f]));
        EXPECT_TRUE(readWhole(work + "/passes4-" + std::to_string(frames[f]) + ".png") ==
                    readWhole(work + "/usual-" + std::to_string(frames[f]) + ".png"))
            << "--passes 4 is not the usual frame, byte for byte";
        resetPose();
        for (int i = 0; i < frames[f]; ++i)
            idle();
        const FrameView view = frameView(c.width, c.height);
        const std::vector<int> onFloor = floorCover(view);
        const std::vector<int> onCube = cubeCover(view, cubeHeight, xrot, yrot);
        int wrongMask = 0, outsideMask = 0, wrongBlend = 0, mirrorLit = 0, differsOffCube = 0, cubeShown = 0;
        for (size_t i = 0; i < onFloor.size(); ++i) {
            const unsigned char *m = pixelOf(mask[f], i), *r = pixelOf(mirror[f], i);
            const unsigned char *b = pixelOf(floor[f], i), *w = pixelOf(whole[f], i);
            const bool white = m[0] == 255 && m[1] == 255 && m[2] == 255;
            // The mask: white or black, and white exactly where the floor lies.
            if ((!white && !isBlack(m)) || (onFloor[i] == 1 && !white) || (onFloor[i] == 0 && !isBlack(m)))
                ++wrongMask;
            // The mirror image: lit inside the mask only.
            if (!isBlack(r)) {
                ++mirrorLit;
                outsideMask += !white;
            }
            // The floor: inside the mask 0.4 of white over 0.6 of the mirror image; black outside.
            for (int k = 0; k < 3; ++k)
                if (white ? fabs(b[k] - (floorGrey + 0.6 * r[k])) > blendTolerance : b[k] != 0) {
                    ++wrongBlend;
                    break;
                }
            // The cube on top: the only change from the third pass.
            const bool same = b[0] == w[0] && b[1] == w[1] && b[2] == w[2];
            differsOffCube += !same && onCube[i] == 0;
            cubeShown += !same && onCube[i] == 1;
        }
        EXPECT_EQ(wrongMask, 0) << "pixels of the mask neither the floor's white nor black";
        EXPECT_EQ(outsideMask, 0) << "pixels of the mirror image outside the mask";
        EXPECT_GE(mirrorLit, leastPixels) << "pixels of the mirror image";
        EXPECT_EQ(wrongBlend, 0) << "pixels of the third pass not the floor blended over the second";
        EXPECT_EQ(differsOffCube, 0) << "pixels away from the real cube that the fourth pass changes";
        EXPECT_GE(cubeShown, leastPixels) << "pixels of the real cube";
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, SnapshotPasses,
                         ::testing::Values(PassesCase{ "deviceScreen", 240, 320 }, PassesCase{ "wide", 320, 180 }),
                         CaseName());

}  // namespace
