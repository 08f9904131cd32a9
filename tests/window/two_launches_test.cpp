// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// Two launches of the real program at the same moment on one X server, in each of its builds.
// On Linux nothing makes a launch hand off to a running instance, so both must show their
// windows and animate, and each must end with status 0 on the up key in its own window.
#include <string>
#include <vector>

// The fixture's waits first: they include GoogleTest before Xlib, whose macros None and Bool
// would break names of GoogleTest's own.
#include "running_program.h"

#include "programs.h"
#include "tests/case_name.h"
#include "tests/support/child_process.h"
#include "tests/support/wait_until.h"

namespace {

// Where the second window is moved, so that neither covers the other's picture.
const int asideX = 640;

// Deadlines, seconds, for two programs at once on a loaded two-core machine: longer than the
// window fixture's for one.
const double showTimeout = 60.0;
const double changeTimeout = 20.0;
const double endTimeout = 20.0;

class TwoLaunches : public XSession, public ::testing::WithParamInterface<Program> {
protected:
    void TearDown() override
    {
        for (ChildProcess &program : launches)
            stopChild(&program);
        XSession::TearDown();
    }

    ChildProcess launches[2];
};

TEST_P(TwoLaunches, BothRunAndBothEndWithStatusZero)
{
    std::string error;
    for (ChildProcess &program : launches)
        ASSERT_TRUE(startChild(commandFor(GetParam(), server.display), {}, &program, &error))
            << error;

    std::vector<Window> windows;
    ASSERT_TRUE(showWindows(display, windowTitle, { &launches[0], &launches[1] }, showTimeout,
                            &windows));
    ASSERT_EQ(windows.size(), 2u) << "windows titled " << windowTitle;

    // Which launch owns which window is not known; a window that stops changing fails the test
    // either way, and a launch that has ended says how.
    XMoveWindow(display, windows[1], asideX, 0);
    XSync(display, False);
    for (size_t i = 0; i < windows.size(); ++i)
        EXPECT_TRUE(picturesChange(display, windows[i], &launches[i], 1, changeTimeout));

    // With no window manager nothing gives a window the keyboard focus; the test does. Each
    // up key ends the program whose window has the focus, and only that one.
    for (Window window : windows) {
        const size_t before = findTopLevels(display, windowTitle).size();
        XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
        ASSERT_TRUE(tapsUpKey(display));
        EXPECT_TRUE(waitUntil(endTimeout, [&] {
            return findTopLevels(display, windowTitle).size() == before - 1;
        })) << "the window is still there " << endTimeout << " s after the up key";
    }
    for (ChildProcess &program : launches)
        EXPECT_TRUE(endsWithStatusZero(&program, endTimeout));
}

INSTANTIATE_TEST_SUITE_P(Programs, TwoLaunches, ::testing::ValuesIn(programs()), CaseName());

}  // namespace
