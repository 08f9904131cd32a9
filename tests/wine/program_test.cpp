// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The real quillmere.exe under Wine, in the session's X server and Wine prefix (session.sh),
// watched and driven from the X side as a user and a window manager would: its window and
// frames, every way out, and a second launch while it runs. The desktop probe
// (programs/desktop_probe.c) answers what only Windows knows: the foreground window.
#include <math.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <string>
#include <vector>

// GoogleTest before Xlib, whose macros None and Bool would break names of GoogleTest's own.
#include <gtest/gtest.h>

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include "tests/case_name.h"
#include "tests/support/child_process.h"
#include "tests/window/floor_samples.h"
#include "tests/window/running_program.h"
#include "tests/window/x_properties.h"

namespace {

// Deadlines, seconds: for the window to show up (Wine's first OpenGL context in a fresh prefix
// takes a while), for the program to end, for a menu to show, for the cover to come to the
// front, and for the scene's pictures to show everything they must. The picture's changes are
// waited for as the window tests wait for them (running_program.h).
const double showTimeout = 120.0;
const double endTimeout = 10.0;
const double menuTimeout = 10.0;
const double coverTimeout = 60.0;
const double sceneTimeout = 60.0;

// How soon a second launch must end, seconds: a hand-off reads no path, starts no GLUT and
// opens no window, so this is Wine's own start-up and little more.
const double handOffTimeout = 3.0;

// Pictures that the scene test examines at least: many bounces at the frame rates seen under
// Wine, so that the top of the bounce, where the mirror image would reach past the floor's near
// edge without the stencil mask, is among them several times.
const int scenePictures = 300;

// The title of the program's window, and what the desktop probe reports for it in front, shown.
const char windowTitle[] = "Quillmere";
const char foregroundReport[] =
    "class FREEGLUT\ntitle Quillmere\nprocess quillmere.exe\niconic 0\n";

// The title of freeglut's menu windows.
const char menuTitle[] = "freeglut menu";

// The title of the desktop probe's cover window, whose class has the stock icon, which
// freeglut's class falls back to without a GLUT_ICON.
const char coverTitle[] = "Cover";

// The program's icon as the Linux window carries it in _NET_WM_ICON, which the window tests
// compare with the picture tool's frame at each size: for each size its width and height, then
// its pixels, top row first.
const unsigned long programIcon[] = {
#include "window-icon.inc"
};

// The sizes of the large and the small icon that Windows shows at 96 dots an inch, pixels.
const unsigned long largeIconSize = 32;
const unsigned long smallIconSize = 16;

// Presses on the menu's entry at most, and how long each may take to end the program, seconds.
const int menuClicks = 2;
const double menuClickWait = 2.0;

// Pointer buttons as X numbers them.
const unsigned leftButton = 1;
const unsigned middleButton = 2;

// Where the tests click in the window, in its coordinates: clear of the screen's right and
// bottom edges, so that the menu opens at the pointer.
const int clickX = 100;
const int clickY = 120;

// The colours a frame can show at a point, 8 bits a channel. The cube's faces shade between red
// and blue, so red and blue add up to full and green is 0; seen through the floor, each channel
// is 0.4 of white plus 0.6 of that.
const int fullChannel = 255;
const int mirrorGreen = floorGrey;
const int mirrorRedPlusBlue = 2 * floorGrey + fullChannel * 3 / 5;

// A point on the floor that the mirror image's centre lies behind, seen from the eye, when the
// cube is near the top of its bounce (at height 2 the ray from the eye through it meets the
// mirrored centre); and a point that the real cube's centre passes on its way up and down, above
// the floor's far edge on the screen, where only the cube or the black background can show.
const WorldPoint underMirrorAtTop = { 0.0, 0.0, 2.8 };
const WorldPoint onCubePath = { 0.0, 1.5, 0.0 };

// The red, green and blue channels of a pixel value.
int red(uint32_t rgb)
{
    return (int)(rgb >> 16 & 0xff);
}

int green(uint32_t rgb)
{
    return (int)(rgb >> 8 & 0xff);
}

int blue(uint32_t rgb)
{
    return (int)(rgb & 0xff);
}

// Whether a pixel shows the cube itself, or its mirror image through the floor.
bool isCube(uint32_t rgb)
{
    return green(rgb) <= tolerance && abs(red(rgb) + blue(rgb) - fullChannel) <= 2 * tolerance;
}

bool isMirrorUnderFloor(uint32_t rgb)
{
    return abs(green(rgb) - mirrorGreen) <= tolerance &&
           abs(red(rgb) + blue(rgb) - mirrorRedPlusBlue) <= 2 * tolerance;
}

// The pixel of a window point in a picture, or false if it is off the screen.
bool pixelOf(const Picture &picture, WindowPoint point, uint32_t *rgb)
{
    return pixelAt(picture, (int)floor(point.x), (int)floor(point.y), rgb);
}

// One GLX attribute of a window's visual, or -1 if the visual cannot tell.
int glxAttribute(Display *display, Window window, int attribute)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return -1;
    XVisualInfo wanted;
    wanted.visualid = XVisualIDFromVisual(attributes.visual);
    int count = 0;
    XVisualInfo *visual = XGetVisualInfo(display, VisualIDMask, &wanted, &count);
    if (!visual)
        return -1;
    int value = -1;
    if (glXGetConfig(display, visual, attribute, &value) != 0)
        value = -1;
    XFree(visual);
    return value;
}

// The whole of what a finished child wrote, with Windows' CR LF line ends made LF.
std::string outputLines(const ChildProcess &child)
{
    std::string text = childOutput(child);
    std::string lines;
    for (char c : text)
        if (c != '\r')
            lines += c;
    return lines;
}

class WineProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr) << "cannot connect to the session's X server";
        keepXErrorsQuiet();
        int eventBase, errorBase, major, minor;
        ASSERT_TRUE(XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor))
            << "the X server offers no XTest extension";
        ASSERT_TRUE(waitUntil(endTimeout, [this] { return programWindows().empty(); }))
            << "a window titled " << windowTitle << " is left from before";
        ASSERT_TRUE(launchAndShow(&program));
    }

    void TearDown() override
    {
        stopChild(&second);
        stopChild(&cover);
        stopChild(&program);
        if (display) {
            // The next test finds the desktop as this one did.
            EXPECT_TRUE(waitUntil(endTimeout, [this] { return programWindows().empty(); }))
                << "the program's window outlives it";
            XCloseDisplay(display);
        }
    }

    // freeglut's pop-up menu while it is shown, or None. Wine gives it a window of its own with
    // freeglut's title for menus.
    Window shownMenu()
    {
        for (Window menu : findTopLevels(display, menuTitle))
            if (isViewable(display, menu))
                return menu;
        return None;
    }

    // Every shown or hidden top-level window titled Quillmere.
    std::vector<Window> programWindows()
    {
        return findTopLevels(display, windowTitle);
    }

    // Starts quillmere.exe under Wine.
    ::testing::AssertionResult launch(ChildProcess *child)
    {
        std::string error;
        if (!startChild({ "wine", QUILLMERE_WINDOWS_PROGRAM }, {}, child, &error))
            return ::testing::AssertionFailure() << error;
        return ::testing::AssertionSuccess();
    }

    // Starts quillmere.exe and waits until its window is shown and animating.
    ::testing::AssertionResult launchAndShow(ChildProcess *child)
    {
        ::testing::AssertionResult started = launch(child);
        if (!started)
            return started;
        const ::testing::AssertionResult shown =
            showsWindow(display, windowTitle, child, showTimeout, &window);
        if (!shown)
            return shown;
        return animates(display, window, child);
    }

    // Runs the desktop probe with command to its end; its output, or the failure.
    ::testing::AssertionResult probe(const char *command, std::string *output)
    {
        ChildProcess child;
        std::string error;
        if (!startChild({ "wine", QUILLMERE_DESKTOP_PROBE, command }, {}, &child, &error))
            return ::testing::AssertionFailure() << error;
        ::testing::AssertionResult ended = endsWithStatusZero(&child, endTimeout);
        *output = outputLines(child);
        stopChild(&child);
        if (!ended)
            return ::testing::AssertionFailure() << "desktop_probe " << command << ": " << ended.message();
        return ::testing::AssertionSuccess();
    }

public:
    // Ways to take the program's window from the front before a second launch: the probe's
    // cover window shown in front of it, or the window minimised, each waited for.
    ::testing::AssertionResult minimize()
    {
        std::string output;
        ::testing::AssertionResult minimized = probe("minimize", &output);
        if (minimized && output != "minimized\n")
            return ::testing::AssertionFailure() << "desktop_probe minimize printed: " << output;
        return minimized;
    }

    // Shows the probe's cover window and waits until it is the foreground window.
    ::testing::AssertionResult showCover()
    {
        std::string error;
        if (!startChild({ "wine", QUILLMERE_DESKTOP_PROBE, "cover" }, {}, &cover, &error))
            return ::testing::AssertionFailure() << error;
        if (!waitUntil(coverTimeout, [this] {
                return hasEnded(&cover) || outputLines(cover) == "covered\n";
            }) ||
            hasEnded(&cover))
            return ::testing::AssertionFailure() << "the cover " << describeEnd(cover)
                                                 << " and did not come to the front:\n"
                                                 << childOutput(cover);
        return ::testing::AssertionSuccess();
    }

    // The ways out: a middle click makes the window Wine's active one, which alone gets keys,
    // and does nothing else; freeglut's menu takes the entry under the pointer, so the pointer
    // goes onto "Quit", the menu's only entry, before the click.
    ::testing::AssertionResult pressUpKey()
    {
        movePointer(display, window, clickX, clickY);
        clickButton(display, middleButton);
        return tapsUpKey(display);
    }

    // The up key as the first thing a user does: no click, nothing activated by hand. Only the
    // program's own window may be the active one then (freeglut's menu window, made after it,
    // must not have taken the activation), or Wine hands the key elsewhere. The X server, with
    // no window manager, sends keys to the window under the pointer, so the pointer goes there
    // first, as a user's would; a move activates nothing.
    ::testing::AssertionResult pressUpKeyAtOnce()
    {
        std::string foreground;
        ::testing::AssertionResult probed = probe("foreground", &foreground);
        if (!probed)
            return probed;
        if (foreground != foregroundReport)
            return ::testing::AssertionFailure() << "in front after the start:\n" << foreground;
        movePointer(display, window, clickX, clickY);
        return tapsUpKey(display);
    }

    ::testing::AssertionResult chooseQuit()
    {
        movePointer(display, window, clickX, clickY);
        clickButton(display, leftButton);
        Window menu = None;
        if (!waitUntil(menuTimeout, [&] { return (menu = shownMenu()) != None; }))
            return ::testing::AssertionFailure() << "no menu shown within " << menuTimeout << " s";
        // Two moves within the entry: the pointer may already stand at the first place, and
        // only a motion event makes freeglut mark the entry.
        const Geometry place = geometryOf(display, menu);
        movePointer(display, menu, place.width / 2, place.height / 2);
        movePointer(display, menu, place.width / 2 + 1, place.height / 2);
        // Under Wine the first press on the menu, a window that is not active, goes to its
        // activation, which freeglut's menu windows answer by discarding the click; the next
        // press on the entry chooses it.
        for (int click = 0; click < menuClicks && !hasEnded(&program) && shownMenu() != None;
             ++click) {
            clickButton(display, leftButton);
            waitUntil(menuClickWait, [this] { return hasEnded(&program); });
        }
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult requestClose()
    {
        return sendsCloseRequest(display, window);
    }

protected:
    Display *display = nullptr;
    ChildProcess program;
    ChildProcess second;
    ChildProcess cover;
    Window window = None;
};

// One thing that a case does to the running program (a way to end it, a way to take its
// window from the front), named for the case.
struct Action {
    const char *name;
    ::testing::AssertionResult (WineProgram::*take)();
};

class WayOutTest : public WineProgram, public ::testing::WithParamInterface<Action> {};

class HandOffTest : public WineProgram, public ::testing::WithParamInterface<Action> {};

TEST_F(WineProgram, OpensWithAStencilBuffer)
{
    // Wine draws a window's OpenGL into a child X window of the pixel format's visual.
    std::vector<std::string> formats;
    bool found = false;
    for (Window child : childrenOf(display, window)) {
        if (glxAttribute(display, child, GLX_USE_GL) != 1)
            continue;
        const int stencil = glxAttribute(display, child, GLX_STENCIL_SIZE);
        const int depth = glxAttribute(display, child, GLX_DEPTH_SIZE);
        const int doubled = glxAttribute(display, child, GLX_DOUBLEBUFFER);
        const int rgba = glxAttribute(display, child, GLX_RGBA);
        found = found || (stencil >= 1 && depth >= 1 && doubled == 1 && rgba == 1);
        formats.push_back("stencil " + std::to_string(stencil) + ", depth " +
                          std::to_string(depth) + ", double " + std::to_string(doubled) +
                          ", rgba " + std::to_string(rgba));
    }
    EXPECT_TRUE(found) << "no OpenGL drawable with RGBA, double buffering, depth and stencil; "
                       << formats.size() << " drawables: "
                       << ::testing::PrintToString(formats);
}

TEST_F(WineProgram, WindowShowsTheProgramsIconLargeAndSmallNotTheStockOne)
{
    // Wine puts a window's large and small icons on its X window as _NET_WM_ICON.
    const Atom iconAtom = XInternAtom(display, "_NET_WM_ICON", False);
    std::vector<unsigned long> shownValues;
    std::vector<IconPicture> shown;
    std::string error;
    ASSERT_TRUE(waitUntil(endTimeout, [&] {
        shownValues = readProperty(display, window, iconAtom).values;
        shown.clear();
        return splitIcon(shownValues, &shown, &error) && !shown.empty();
    })) << "the window has no _NET_WM_ICON within " << endTimeout << " s " << error;

    std::vector<IconPicture> icon;
    ASSERT_TRUE(splitIcon({ std::begin(programIcon), std::end(programIcon) }, &icon, &error))
        << error;
    std::vector<unsigned long> sizes;
    for (const IconPicture &picture : shown) {
        sizes.push_back(picture.width);
        const auto same = std::find_if(icon.begin(), icon.end(), [&](const IconPicture &own) {
            return own.width == picture.width && own.height == picture.height;
        });
        ASSERT_NE(same, icon.end()) << "the window shows a picture of " << picture.width << " x "
                                    << picture.height << ", a size the icon does not have";
        EXPECT_TRUE(same->argb == picture.argb)
            << "the " << picture.width << " pixel picture is not the program's icon";
    }
    EXPECT_NE(std::find(sizes.begin(), sizes.end(), largeIconSize), sizes.end())
        << "no large icon among " << ::testing::PrintToString(sizes);
    EXPECT_NE(std::find(sizes.begin(), sizes.end(), smallIconSize), sizes.end())
        << "no small icon among " << ::testing::PrintToString(sizes);

    // A window of a class with the stock icon shows another.
    ASSERT_TRUE(showCover());
    std::vector<unsigned long> stockValues;
    EXPECT_TRUE(waitUntil(endTimeout, [&] {
        const Window coverWindow = findTopLevel(display, coverTitle);
        if (coverWindow != None)
            stockValues = readProperty(display, coverWindow, iconAtom).values;
        return !stockValues.empty();
    })) << "the cover window has no _NET_WM_ICON within " << endTimeout << " s";
    EXPECT_NE(stockValues, shownValues) << "the window shows the stock icon";
}

TEST_F(WineProgram, FramesShowTheSceneWithTheMirrorOnlyInsideTheFloor)
{
    // Every picture: black background and grey floor beside the floor's edges, black just
    // beyond the near edge where the mirror image reaches past the floor near the top of the
    // bounce. Some picture: the mirror image under the floor, and the cube.
    bool mirrorSeen = false;
    bool cubeSeen = false;
    int pictures = 0;
    std::vector<std::string> wrong;
    const bool seen = waitUntil(sceneTimeout, [&] {
        Picture picture;
        if (hasEnded(&program) || !readPicture(display, window, &picture))
            return hasEnded(&program);
        ++pictures;
        const int width = picture.width;
        const int height = picture.height;
        wrong = wrongSamples(picture);
        uint32_t rgb = 0;
        const WindowPoint beyondNearEdge =
            besideFloorEdge(nearLeft, nearRight, 0.5, margin, width, height);
        if (!pixelOf(picture, beyondNearEdge, &rgb) || !hasLevel(rgb, 0)) {
            char line[120];
            snprintf(line, sizeof line, "beyond the near edge at x = 0: %06x, not black",
                     (unsigned)rgb);
            wrong.push_back(line);
        }
        if (pixelOf(picture, projectToWindow(underMirrorAtTop, width, height), &rgb) &&
            isMirrorUnderFloor(rgb))
            mirrorSeen = true;
        if (pixelOf(picture, projectToWindow(onCubePath, width, height), &rgb) && isCube(rgb))
            cubeSeen = true;
        return !wrong.empty() || (pictures >= scenePictures && mirrorSeen && cubeSeen);
    });
    ASSERT_FALSE(hasEnded(&program)) << "the program " << describeEnd(program) << ":\n"
                                     << childOutput(program);
    EXPECT_TRUE(wrong.empty()) << "picture " << pictures << ": "
                               << ::testing::PrintToString(wrong);
    EXPECT_TRUE(seen && mirrorSeen) << "no picture of " << pictures
                                    << " showed the mirror image under the floor";
    EXPECT_TRUE(seen && cubeSeen) << "no picture of " << pictures << " showed the cube";
}

TEST_P(WayOutTest, EndsItWithStatusZero)
{
    ASSERT_TRUE((this->*GetParam().take)());
    EXPECT_TRUE(endsWithStatusZero(&program, endTimeout));
}

INSTANTIATE_TEST_SUITE_P(UpKeyMenuAndClose, WayOutTest,
                         ::testing::Values(Action{ "upKey", &WineProgram::pressUpKey },
                                           Action{ "upKeyAtOnce", &WineProgram::pressUpKeyAtOnce },
                                           Action{ "quitFromMenu", &WineProgram::chooseQuit },
                                           Action{ "closeRequest", &WineProgram::requestClose }),
                         CaseName());

TEST_P(HandOffTest, SecondLaunchHandsOffToTheFirstAndEnds)
{
    // The window leaves the front first, so that only the hand-off can bring it back, shown.
    ASSERT_TRUE((this->*GetParam().take)());
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(launch(&second));
    size_t mostWindows = 0;
    const bool ended = waitUntil(handOffTimeout, [&] {
        mostWindows = std::max(mostWindows, programWindows().size());
        return hasEnded(&second);
    });
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(ended) << "the second launch still runs after " << handOffTimeout << " s";
    EXPECT_TRUE(endsWithStatusZero(&second, endTimeout)) << "the second launch, after " << took << " s";
    EXPECT_EQ(mostWindows, 1u) << "windows titled " << windowTitle << " while it ran";
    EXPECT_EQ(programWindows().size(), 1u) << "windows titled " << windowTitle << " afterwards";

    std::string foreground;
    ASSERT_TRUE(probe("foreground", &foreground));
    EXPECT_EQ(foreground, foregroundReport);
    EXPECT_TRUE(animates(display, window, &program)) << "the first instance";
}

INSTANTIATE_TEST_SUITE_P(CoveredOrMinimized, HandOffTest,
                         ::testing::Values(Action{ "covered", &WineProgram::showCover },
                                           Action{ "minimized", &WineProgram::minimize }),
                         CaseName());

TEST_F(WineProgram, LaunchAfterTheFirstEndsOpensAWindowAgain)
{
    ASSERT_TRUE(requestClose());
    ASSERT_TRUE(endsWithStatusZero(&program, endTimeout));
    ASSERT_TRUE(waitUntil(endTimeout, [this] { return programWindows().empty(); }))
        << "the first instance's window outlives it";

    ASSERT_TRUE(launchAndShow(&second));
    EXPECT_EQ(programWindows().size(), 1u);
    ASSERT_TRUE(requestClose());
    EXPECT_TRUE(endsWithStatusZero(&second, endTimeout));
}

} // namespace
