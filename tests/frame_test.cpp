// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// Whole frames drawn by the program's own init, reshape and display in a real OpenGL ES 1.1
// context, read back and checked region by region.
#include <gtest/gtest.h>

#include "app/app.h"
#include "frame_checks.h"
#include "gl_context.h"
#include "gl_spy.h"
#include "gles.h"
#include "scene/scene.h"
#include "tests/case_name.h"

namespace {

// Idle calls that bring the cube to the top of its bounce (2.019999) and to the bottom (0.98).
const int callsToTop = 51;
const int callsToBottom = 103;

class Frame : public GlesContext {
protected:
    void SetUp() override
    {
        GlesContext::SetUp();
        resetPose();
        init();
    }

    // Sizes the pbuffer and the view to width x height and steps the pose, ready for a frame.
    FrameView prepareAt(int width, int height, int idleCalls)
    {
        std::string error;
        EXPECT_TRUE(offscreenResize(width, height, &error)) << error;
        for (int i = 0; i < idleCalls; ++i)
            idle();
        const FrameView view = frameView(width, height);
        resetGlSpy();
        return view;
    }

    // Sizes the pbuffer and the view to width x height, steps the pose, and draws one frame.
    FrameView drawAt(int width, int height, int idleCalls)
    {
        const FrameView view = prepareAt(width, height, idleCalls);
        display();
        return view;
    }
};

struct PoseCase {
    const char *name;
    int width;
    int height;
    int idleCalls;
};

class FramePose : public Frame, public ::testing::WithParamInterface<PoseCase> {};

TEST_P(FramePose, ShowsEveryRegionInItsColour)
{
    const PoseCase &c = GetParam();
    const FrameView view = drawAt(c.width, c.height, c.idleCalls);

    const std::vector<std::string> failures =
        checkFrame(offscreenPixels(c.width, c.height), view, cubeHeight, xrot, yrot);

    for (const std::string &failure : failures)
        ADD_FAILURE() << failure;
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

INSTANTIATE_TEST_SUITE_P(Poses, FramePose,
                         ::testing::Values(PoseCase{ "initialTall", 240, 320, 0 },
                                           PoseCase{ "topTall", 240, 320, callsToTop },
                                           PoseCase{ "bottomTall", 240, 320, callsToBottom },
                                           PoseCase{ "initialWide", 320, 240, 0 },
                                           PoseCase{ "topWide", 320, 240, callsToTop },
                                           PoseCase{ "bottomWide", 320, 240, callsToBottom }),
                         CaseName());

TEST_F(Frame, MirrorImageIsCutAtTheFloorsNearEdgeOnlyNearTheTop)
{
    const FrameView top = drawAt(240, 320, callsToTop);
    // At the top the mirror image reaches past the floor on the screen; the region checks of
    // that frame prove the part beyond is not drawn.
    EXPECT_GT(mirrorPixelsOutsideFloor(top, cubeHeight, xrot, yrot), 20);
    for (const std::string &failure : checkFrame(offscreenPixels(240, 320), top, cubeHeight, xrot, yrot))
        ADD_FAILURE() << failure;

    const FrameView bottom = drawAt(240, 320, callsToBottom - callsToTop);
    EXPECT_EQ(mirrorPixelsOutsideFloor(bottom, cubeHeight, xrot, yrot), 0);
}

// What a buffer may hold when a frame starts: the previous frame's values, or anything at all.
struct LeftoverCase {
    const char *name;
    GLbitfield buffer;
    float colour;
    float depth;
    int stencil;
};

class FrameLeftover : public Frame, public ::testing::WithParamInterface<LeftoverCase> {};

// Near the top of the bounce the mirror image reaches past the floor's near edge, where only a
// stencil cleared to 0 keeps it out, and the cube comes closest to the eye.
TEST_P(FrameLeftover, DoesNotShowThroughTheNextFrame)
{
    const LeftoverCase &c = GetParam();
    const FrameView view = prepareAt(240, 320, callsToTop);
    ASSERT_GT(mirrorPixelsOutsideFloor(view, cubeHeight, xrot, yrot), 20);
    glClearColor(c.colour, c.colour, c.colour, c.colour);
    glClearDepthf(c.depth);
    glClearStencil(c.stencil);
    glClear(c.buffer);
    // init's clear values back, as the program leaves them for the whole run.
    init();

    display();

    const std::vector<unsigned char> rgba = offscreenPixels(240, 320);
    EXPECT_EQ(litPixelsWhereOnlyTheMirrorReaches(rgba, view, cubeHeight, xrot, yrot), 0);
    for (const std::string &failure : checkFrame(rgba, view, cubeHeight, xrot, yrot))
        ADD_FAILURE() << failure;
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

INSTANTIATE_TEST_SUITE_P(
    Buffers, FrameLeftover,
    ::testing::Values(LeftoverCase{ "stencilOnes", GL_STENCIL_BUFFER_BIT, 0.0f, 1.0f, 1 },
                      LeftoverCase{ "depthNearest", GL_DEPTH_BUFFER_BIT, 0.0f, 0.0f, 0 },
                      LeftoverCase{ "colourWhite", GL_COLOR_BUFFER_BIT, 1.0f, 1.0f, 0 }),
    CaseName());

// Changes to the frame that show nothing different, which these checks therefore let pass:
// - the real cube drawn before the floor: the floor is farther at every cube pixel, so fails the depth test.
// - the mask pass's stencil ops KEEP, KEEP, REPLACE: GL_ALWAYS on a cleared depth buffer leaves only the pass op.
TEST_F(Frame, MakesFourteenDrawsAndOneSwap)
{
    const int swapsBefore = offscreenSwaps;
    drawAt(240, 320, 0);

    // Retyped on purpose from the written rule; the scene header's count must agree with both.
    EXPECT_EQ(drawArraysCalls, 14);
    EXPECT_EQ(drawArraysCalls, drawsPerFrame);
    EXPECT_EQ(offscreenSwaps, swapsBefore + 1);
}

TEST_F(Frame, LeavesTheStateTheNextFrameStartsFrom)
{
    drawAt(240, 320, 1);
    display();

    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLint cullFace = 0, matrixMode = 0, stackDepth = 0;
    glGetIntegerv(GL_CULL_FACE_MODE, &cullFace);
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &stackDepth);
    EXPECT_EQ(cullFace, GL_BACK);
    EXPECT_EQ(matrixMode, GL_MODELVIEW);
    EXPECT_EQ(stackDepth, 1);
    GLboolean colourWrites[4] = {}, depthWrites = GL_FALSE;
    glGetBooleanv(GL_COLOR_WRITEMASK, colourWrites);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    for (GLboolean write : colourWrites)
        EXPECT_TRUE(write);
    EXPECT_TRUE(depthWrites);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST_F(Frame, ResizesDoNotAccumulate)
{
    const FrameView once = frameView(320, 240);
    reshape(100, 700);
    reshape(1, 1);
    reshape(320, 240);

    float projection[16], modelview[16];
    glMatrixMode(GL_PROJECTION);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glMatrixMode(GL_MODELVIEW);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(projection[k], once.projection[k]) << "projection element " << k;
        EXPECT_EQ(modelview[k], k % 5 == 0 ? 1.0f : 0.0f) << "modelview element " << k;
    }
}

// The buffer the empty sizes are drawn into, pixels: wider than every case and taller than one
// row, so that a viewport of one row in place of none would show.
const int emptyBufferWidth = 321;
const int emptyBufferHeight = 400;

// Window sizes with no pixels: an infinite, undefined or zero aspect and an empty viewport.
struct EmptySizeCase {
    const char *name;
    int width;
    int height;
};

class FrameEmptySize : public Frame, public ::testing::WithParamInterface<EmptySizeCase> {};

TEST_P(FrameEmptySize, DrawsNothingAndTheNextSizeBringsThePictureBack)
{
    std::string error;
    ASSERT_TRUE(offscreenResize(emptyBufferWidth, emptyBufferHeight, &error)) << error;
    reshape(GetParam().width, GetParam().height);
    idle();
    display();
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    // The clear ignores the viewport; nothing else reaches the pbuffer.
    const std::vector<unsigned char> empty = offscreenPixels(emptyBufferWidth, emptyBufferHeight);
    for (size_t i = 0; i < empty.size(); i += 4)
        ASSERT_EQ(empty[i] | empty[i + 1] | empty[i + 2], 0) << "pixel " << i / 4;

    const FrameView view = frameView(240, 320);
    display();
    for (const std::string &failure : checkFrame(offscreenPixels(240, 320), view, cubeHeight, xrot, yrot))
        ADD_FAILURE() << failure;
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

INSTANTIATE_TEST_SUITE_P(Sizes, FrameEmptySize,
                         ::testing::Values(EmptySizeCase{ "zeroWidth", 0, 320 },
                                           EmptySizeCase{ "zeroHeight", 240, 0 },
                                           // In a one-row viewport the floor's sliver covers a
                                           // pixel centre at these widths, and not at 240.
                                           EmptySizeCase{ "zeroHeight241", 241, 0 },
                                           EmptySizeCase{ "zeroHeight321", 321, 0 },
                                           EmptySizeCase{ "zeroBoth", 0, 0 }),
                         CaseName());

}  // namespace
