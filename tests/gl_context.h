// A test fixture that opens an offscreen OpenGL ES 1.1 context for each test.
#ifndef QUILLMERE_GL_CONTEXT_H
#define QUILLMERE_GL_CONTEXT_H

#include <gtest/gtest.h>

#include "offscreen/offscreen.h"

// Opens a 240 x 320 OpenGL ES 1.1 context before each test and closes it after.
class GlesContext : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(offscreenOpen(OffscreenApi::gles1, 240, 320, &error)) << error;
    }

    void TearDown() override { offscreenClose(); }
};

#endif
