// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib
//
// The real quillmere.exe under Wine on a display of some scale, in a session that session.sh
// made with that many dots per inch: scaling_test SIZE starts the program and checks that its
// window's client area is SIZE (WxH) and that the frame fills it. The CMake file gives the table
// of scales and sizes.
#include <stdio.h>

#include <string>
#include <vector>

// GoogleTest before Xlib, whose macros None and Bool would break names of GoogleTest's own.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include "tests/support/child_process.h"
#include "tests/window/floor_samples.h"
#include "tests/window/running_program.h"

namespace {

// Deadlines, seconds: for the window to show up (Wine's first OpenGL context in a fresh prefix
// takes a while), for it to take its size and show a frame of it, and for the program to end.
const double showTimeout = 120.0;
const double sizeTimeout = 30.0;
const double endTimeout = 10.0;

// The title of the program's window.
const char windowTitle[] = "Quillmere";

// The client area that the case expects, pixels.
int expectedWidth = 0;
int expectedHeight = 0;

TEST(ScaledDisplay, ClientAreaHasTheScaledSizeAndTheFrameFillsIt)
{
    Display *display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "cannot connect to the session's X server";
    keepXErrorsQuiet();
    ChildProcess program;
    std::string error;
    ASSERT_TRUE(startChild({ "wine", QUILLMERE_WINDOWS_PROGRAM }, {}, &program, &error)) << error;
    Window window = None;
    ASSERT_TRUE(showsWindow(display, windowTitle, &program, showTimeout, &window));

    // Wine's X window for a top-level window is its client area; the floor's edges lie where a
    // frame of that size puts them only if reshape was given the size and the frame drawn at it.
    Picture picture;
    std::vector<std::string> wrong;
    const bool filled = waitUntil(sizeTimeout, [&] {
        if (hasEnded(&program) || !readPicture(display, window, &picture))
            return hasEnded(&program);
        wrong = wrongSamples(picture);
        return picture.width == expectedWidth && picture.height == expectedHeight && wrong.empty();
    });
    ASSERT_FALSE(hasEnded(&program)) << "the program " << describeEnd(program) << ":\n"
                                     << childOutput(program);
    EXPECT_TRUE(filled) << "client area " << picture.width << "x" << picture.height << ", expected "
                        << expectedWidth << "x" << expectedHeight
                        << "; samples shown wrong: " << ::testing::PrintToString(wrong);
    EXPECT_TRUE(animates(display, window, &program));

    EXPECT_TRUE(sendsCloseRequest(display, window));
    EXPECT_TRUE(endsWithStatusZero(&program, endTimeout));
    stopChild(&program);
    XCloseDisplay(display);
}

}  // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (argc != 2 || sscanf(argv[1], "%dx%d", &expectedWidth, &expectedHeight) != 2) {
        fprintf(stderr, "usage: scaling_test [GOOGLETEST OPTIONS] WIDTHxHEIGHT\n");
        return 2;
    }
    return RUN_ALL_TESTS();
}
