// The windowed program built for ARMv5TE soft-float, run under qemu-arm against the armel
// sysroot on a virtual X server of the test's own, driven with the window tests' harness: it
// opens its window, animates, and every way out ends it with status 0. Under emulation Mesa
// compiles its shaders slowly, so the first frame and every later one are waited for longer
// than the window tests wait for the native program.
#include <string>

// The harness first: it includes GoogleTest before Xlib, whose macros None and Bool would break
// names of GoogleTest's own.
#include "tests/window/running_program.h"

#include <X11/keysym.h>
#include <X11/extensions/XTest.h>

#include "tests/case_name.h"
#include "tests/support/wait_until.h"
#include "tests/window/x_window.h"

namespace {

// Deadlines, seconds: for the window to show up, for each new picture, for the program to end
// and for the menu to show.
const double showTimeout = 120.0;
const double changeTimeout = 60.0;
const double endTimeout = 60.0;
const double menuTimeout = 60.0;

// New pictures in a row that make the window count as animating.
const int changesToSee = 4;

// Where the test opens the menu, in the window's coordinates: clear of the screen's right and
// bottom edges, so that the menu opens at the pointer.
const int menuX = 100;
const int menuY = 120;

// The left pointer button as X numbers it.
const unsigned leftButton = 1;

class ArmelWindow : public XSession {
protected:
    void SetUp() override
    {
        XSession::SetUp();
        if (HasFatalFailure())
            return;
        int eventBase, errorBase, major, minor;
        ASSERT_TRUE(XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor))
            << "Xvfb offers no XTest extension";
        std::string error;
        ASSERT_TRUE(startChild({ "env", "DISPLAY=" + server.display, QUILLMERE_QEMU_ARM, "-L",
                                 QUILLMERE_ARMEL_SYSROOT, QUILLMERE_ARMEL_PROGRAM, "-display",
                                 server.display },
                               {}, &program, &error))
            << error;
        ASSERT_TRUE(showsWindow(display, windowTitle, &program, showTimeout, &window));
        // With no window manager nothing gives the window the keyboard focus; the test does.
        XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
        XSync(display, False);
        ASSERT_TRUE(picturesChange(display, window, &program, changesToSee, changeTimeout));
    }

    void TearDown() override
    {
        stopChild(&program);
        XSession::TearDown();
    }

public:
    // The ways out, as a user and a window manager take them.
    ::testing::AssertionResult pressUpKey()
    {
        if (!tapKey(display, XK_Up))
            return ::testing::AssertionFailure() << "the keyboard has no up key";
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult chooseQuit()
    {
        movePointer(display, window, menuX, menuY);
        clickButton(display, leftButton);
        Window menu = None;
        if (!waitUntil(menuTimeout,
                       [&] { return (menu = findShownPopup(display, window)) != None; }))
            return ::testing::AssertionFailure() << "no menu shown within " << menuTimeout << " s";
        // "Quit" is the menu's only entry, so the menu's middle lies on it.
        const Geometry place = geometryOf(display, menu);
        movePointer(display, menu, place.width / 2, place.height / 2);
        clickButton(display, leftButton);
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult requestClose()
    {
        if (!sendCloseRequest(display, window))
            return ::testing::AssertionFailure()
                   << "the window does not take WM_DELETE_WINDOW in WM_PROTOCOLS";
        return ::testing::AssertionSuccess();
    }

protected:
    ChildProcess program;
    Window window = None;
};

// A way to end the program: what the test does.
struct WayOut {
    const char *name;
    ::testing::AssertionResult (ArmelWindow::*take)();
};

class ArmelWayOut : public ArmelWindow, public ::testing::WithParamInterface<WayOut> {};

TEST_P(ArmelWayOut, OpensAnimatesAndEndsWithStatusZero)
{
    ASSERT_TRUE((this->*GetParam().take)());
    EXPECT_TRUE(endsWithStatusZero(&program, endTimeout));
}

INSTANTIATE_TEST_SUITE_P(UpKeyMenuAndClose, ArmelWayOut,
                         ::testing::Values(WayOut{ "upKey", &ArmelWindow::pressUpKey },
                                           WayOut{ "quitFromMenu", &ArmelWindow::chooseQuit },
                                           WayOut{ "closeRequest", &ArmelWindow::requestClose }),
                         CaseName());

} // namespace
