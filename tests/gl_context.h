// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// Test fixtures that open an offscreen GL context for each test.
#ifndef QUILLMERE_GL_CONTEXT_H
#define QUILLMERE_GL_CONTEXT_H

#include <gtest/gtest.h>

#include "offscreen/offscreen.h"

// Opens a width x height context of the given GL before each test and closes it after.
template <OffscreenApi api, int width, int height>
class OffscreenContext : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(offscreenOpen(api, width, height, &error)) << error;
    }

    void TearDown() override { offscreenClose(); }
};

// OpenGL ES 1.1 at the device's screen size, 240 x 320.
typedef OffscreenContext<OffscreenApi::gles1, 240, 320> GlesContext;

#endif
