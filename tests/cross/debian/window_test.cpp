// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The windowed program built for one Debian ARM architecture (QUILLMERE_CROSS_ARCHITECTURE),
// run under qemu-user against its sysroot on a virtual X server of the test's own, driven with
// the window tests' harness: it opens its window, animates, each way out that the architecture
// is held to (QUILLMERE_CROSS_WAYS_OUT) ends it with status 0, and its window carries the very
// _NET_WM_ICON of this machine's program's window. Under emulation Mesa compiles its shaders
// slowly, so the first frame and every later one are waited for longer than the window tests
// wait for the native program.
#include <string>
#include <vector>

// The harness first: it includes GoogleTest before Xlib, whose macros None and Bool would break
// names of GoogleTest's own.
#include "tests/window/running_program.h"

#include <X11/Xatom.h>

#include "tests/case_name.h"
#include "tests/cross/debian/name_list.h"
#include "tests/window/x_properties.h"
#include "tests/window/x_window.h"

namespace {

// The ARM program, which has the menu like the desktop build, as the tree built it and as its
// Debian package installs it (stripped); and this machine's desktop build.
const Program cross = { QUILLMERE_CROSS_ARCHITECTURE, QUILLMERE_CROSS_PROGRAM, true, "" };
const Program packagedCross = { "packaged " QUILLMERE_CROSS_ARCHITECTURE,
                                QUILLMERE_CROSS_PACKAGED_PROGRAM, true, "" };
const Program native = { "desktop", QUILLMERE_PROGRAM, true, "" };

// How many times the native program's deadlines each wait may take under qemu-user.
const double emulatedSlowness = 6.0;

// The title of the program's window.
const char windowTitle[] = "Quillmere";

// How long this machine's program may take to show its window, seconds.
const double nativeShowTimeout = 30.0;

// The sizes of the icon's pictures that the window carries, pixels, square, in their order.
const std::vector<unsigned long> iconSizes = { 16, 32, 48, 64 };

// Where the test opens the menu, in the window's coordinates: clear of the screen's right and
// bottom edges, so that the menu opens at the pointer.
const int menuX = 100;
const int menuY = 120;

// The left pointer button as X numbers it.
const unsigned leftButton = 1;

class CrossWindow : public RunningProgram {
protected:
    const Program &programUnderTest() const override
    {
        return cross;
    }

    std::vector<std::string> programCommand() const override
    {
        return { "env", "DISPLAY=" + server.display, QUILLMERE_QEMU, "-L",
                 QUILLMERE_CROSS_SYSROOT, programUnderTest().path, "-display", server.display };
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
    ::testing::AssertionResult (CrossWindow::*take)();
};

class CrossWayOut : public CrossWindow, public ::testing::WithParamInterface<WayOut> {};

TEST_P(CrossWayOut, OpensAnimatesAndEndsWithStatusZero)
{
    ASSERT_TRUE((this->*GetParam().take)());
    EXPECT_TRUE(endsWithStatusZero());
}

// The ways out that the architecture is held to.
std::vector<WayOut> waysOut()
{
    const std::vector<WayOut> all = { { "upKey", &CrossWindow::pressUpKey },
                                      { "quitFromMenu", &CrossWindow::chooseQuit },
                                      { "closeRequest", &CrossWindow::requestClose } };
    std::vector<WayOut> held;
    for (const WayOut &wayOut : all)
        if (listed(wayOut.name, QUILLMERE_CROSS_WAYS_OUT))
            held.push_back(wayOut);
    return held;
}

INSTANTIATE_TEST_SUITE_P(UpKeyMenuAndClose, CrossWayOut, ::testing::ValuesIn(waysOut()),
                         CaseName());

// The window's _NET_WM_ICON is the one of this machine's program's window, started beside it on
// the same display: the same pictures, at 16, 32, 48 and 64 pixels.
TEST_F(CrossWindow, CarriesTheIconOfThisMachinesWindow)
{
    const Atom iconName = XInternAtom(display, "_NET_WM_ICON", False);
    const Property icon = readProperty(display, window, iconName);
    ChildProcess nativeProgram;
    std::string error;
    ASSERT_TRUE(startChild(commandFor(native, server.display), {}, &nativeProgram, &error))
        << error;
    std::vector<Window> windows;
    const ::testing::AssertionResult shown = showWindows(
        display, windowTitle, { &program, &nativeProgram }, nativeShowTimeout, &windows);
    Property nativeIcon;
    for (Window each : windows)
        if (each != window)
            nativeIcon = readProperty(display, each, iconName);
    stopChild(&nativeProgram);
    ASSERT_TRUE(shown);

    std::vector<IconPicture> pictures;
    EXPECT_EQ(icon.type, XA_CARDINAL);
    ASSERT_TRUE(splitIcon(icon.values, &pictures, &error)) << "_NET_WM_ICON: " << error;
    std::vector<unsigned long> sizes;
    for (const IconPicture &picture : pictures) {
        EXPECT_EQ(picture.width, picture.height);
        sizes.push_back(picture.width);
    }
    EXPECT_EQ(sizes, iconSizes);
    EXPECT_TRUE(icon.values == nativeIcon.values)
        << "the icon is not that of this machine's window (" << nativeIcon.values.size()
        << " values there, " << icon.values.size() << " here)";
}

// The program from the unpacked package, with the sysroot's libraries: its window opens and the
// up key ends it.
class PackagedCrossWindow : public CrossWindow {
protected:
    const Program &programUnderTest() const override
    {
        return packagedCross;
    }
};

TEST_F(PackagedCrossWindow, OpensAndEndsWithStatusZeroOnUpKey)
{
    ASSERT_TRUE(pressUpKey());
    EXPECT_TRUE(endsWithStatusZero());
}

} // namespace
