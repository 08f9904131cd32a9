// Two launches of the real program at the same moment on one X server, in each of its builds.
// On Linux nothing makes a launch hand off to a running instance, so both must show their
// windows and animate, and each must end with status 0 on the up key in its own window.
#include <sys/wait.h>

#include <string>
#include <vector>

#include "x_session.h"

#include <X11/keysym.h>

#include "programs.h"
#include "tests/case_name.h"
#include "tests/support/child_process.h"
#include "tests/support/wait_until.h"

namespace {

// Where the second window is moved, so that neither covers the other's picture.
const int asideX = 640;

// Deadlines, seconds, for a loaded two-core machine.
const double showTimeout = 60.0;
const double changeTimeout = 20.0;
const double endTimeout = 20.0;

// Whether the window shows a picture other than the one it shows now within changeTimeout.
bool showsNewPicture(Display *display, Window window)
{
    Picture first;
    Picture next;
    return readPicture(display, window, &first) && waitUntil(changeTimeout, [&] {
               return readPicture(display, window, &next) && next.rgb != first.rgb;
           });
}

class TwoLaunches : public XSession, public ::testing::WithParamInterface<Program> {};

TEST_P(TwoLaunches, BothRunAndBothEndWithStatusZero)
{
    ChildProcess launches[2];
    std::string error;
    for (ChildProcess &program : launches)
        ASSERT_TRUE(startChild(commandFor(GetParam(), server.display), {}, &program, &error))
            << error;

    std::vector<Window> windows;
    const bool shown = waitUntil(showTimeout, [&] {
        windows = findTopLevels(display, windowTitle);
        return hasEnded(&launches[0]) || hasEnded(&launches[1]) ||
               (windows.size() == 2 && isViewable(display, windows[0]) &&
                isViewable(display, windows[1]));
    });
    for (const ChildProcess &program : launches)
        EXPECT_FALSE(program.reaped) << "a program " << describeEnd(program) << ":\n"
                                     << childOutput(program);
    ASSERT_TRUE(shown) << windows.size() << " windows shown within " << showTimeout << " s";

    XMoveWindow(display, windows[1], asideX, 0);
    XSync(display, False);
    for (Window window : windows)
        EXPECT_TRUE(showsNewPicture(display, window)) << "a window's picture does not change";

    // With no window manager nothing gives a window the keyboard focus; the test does. Each
    // up key ends the program whose window has the focus, and only that one.
    for (Window window : windows) {
        const size_t before = findTopLevels(display, windowTitle).size();
        XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
        ASSERT_TRUE(tapKey(display, XK_Up)) << "the keyboard has no up key";
        EXPECT_TRUE(waitUntil(endTimeout, [&] {
            return findTopLevels(display, windowTitle).size() == before - 1;
        })) << "the window is still there " << endTimeout << " s after the up key";
    }
    for (ChildProcess &program : launches) {
        EXPECT_TRUE(waitForEnd(&program, endTimeout)) << "a program still runs";
        EXPECT_TRUE(WIFEXITED(program.status) && WEXITSTATUS(program.status) == 0)
            << "a program " << describeEnd(program) << ":\n" << childOutput(program);
        stopChild(&program);
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, TwoLaunches, ::testing::ValuesIn(programs()), CaseName());

}  // namespace
