// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The windowed program built for ARMv5TE soft-float, run under qemu-arm against the armel
// sysroot on a virtual X server of the test's own, driven with the window tests' harness: it
// opens its window, animates, and every way out ends it with status 0. Under emulation Mesa
// compiles its shaders slowly, so the first frame and every later one are waited for longer
// than the window tests wait for the native program.
#include <string>
#include <vector>

// The harness first: it includes GoogleTest before Xlib, whose macros None and Bool would break
// names of GoogleTest's own.
#include "tests/window/running_program.h"

#include "tests/case_name.h"
#include "tests/window/x_window.h"

namespace {

// The armel program, which has the menu like the desktop build, as the tree built it and as its
// Debian package installs it (stripped).
const Program armel = { "armel", QUILLMERE_ARMEL_PROGRAM, true, "" };
const Program packagedArmel = { "packaged armel", QUILLMERE_ARMEL_PACKAGED_PROGRAM, true, "" };

// How many times the native program's deadlines each wait may take under qemu-arm.
const double emulatedSlowness = 6.0;

// Where the test opens the menu, in the window's coordinates: clear of the screen's right and
// bottom edges, so that the menu opens at the pointer.
const int menuX = 100;
const int menuY = 120;

// The left pointer button as X numbers it.
const unsigned leftButton = 1;

class ArmelWindow : public RunningProgram {
protected:
    const Program &programUnderTest() const override
    {
        return armel;
    }

    std::vector<std::string> programCommand() const override
    {
        return { "env", "DISPLAY=" + server.display, QUILLMERE_QEMU_ARM, "-L",
                 QUILLMERE_ARMEL_SYSROOT, programUnderTest().path, "-display", server.display };
    }

    double slowness() const override
    {
        return emulatedSlowness;
    }

public:
    // The ways out, as a user and a window manager take them.
    ::testing::AssertionResult pressUpKey()
    {
        return tapsUpKey(display);
    }

    ::testing::AssertionResult chooseQuit()
    {
        movePointer(display, window, menuX, menuY);
        clickButton(display, leftButton);
        Window menu = None;
        const ::testing::AssertionResult shown = showsMenu(&menu);
        if (!shown)
            return shown;
        // "Quit" is the menu's only entry, so the menu's middle lies on it.
        const Geometry place = geometryOf(display, menu);
        movePointer(display, menu, place.width / 2, place.height / 2);
        clickButton(display, leftButton);
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult requestClose()
    {
        return sendsCloseRequest(display, window);
    }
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
    EXPECT_TRUE(endsWithStatusZero());
}

INSTANTIATE_TEST_SUITE_P(UpKeyMenuAndClose, ArmelWayOut,
                         ::testing::Values(WayOut{ "upKey", &ArmelWindow::pressUpKey },
                                           WayOut{ "quitFromMenu", &ArmelWindow::chooseQuit },
                                           WayOut{ "closeRequest", &ArmelWindow::requestClose }),
                         CaseName());

// The program from the unpacked package, with the sysroot's libraries: its window opens and the
// up key ends it.
class PackagedArmelWindow : public ArmelWindow {
protected:
    const Program &programUnderTest() const override
    {
        return packagedArmel;
    }
};

TEST_F(PackagedArmelWindow, OpensAndEndsWithStatusZeroOnUpKey)
{
    ASSERT_TRUE(pressUpKey());
    EXPECT_TRUE(endsWithStatusZero());
}

} // namespace
