// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// Starting the program under Xvfb and watching it: every wait polls for its condition up to a
// deadline generous enough for a loaded two-core machine.
#include "running_program.h"

#include <sys/wait.h>

#include <algorithm>

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "tests/support/wait_until.h"

// Deadlines, seconds: for the window to show up, for the picture to change, for the program
// to end, and for a menu to show or hide.
static const double showTimeout = 30.0;
static const double changeTimeout = 10.0;
static const double endTimeout = 10.0;
static const double menuTimeout = 10.0;

// Pictures in a row that must each differ from the one before for the scene to count as
// animating after an input: up to three frames can still show that need no idle call after
// the input was read (one the server has not yet taken from the program, one being drawn, and
// one that the idle call before the input asked for); a fourth proves the animation goes on.
static const int changesToSee = 4;

// What the failure says of a child that has ended: how, and what it wrote.
static ::testing::AssertionResult endedFailure(const ChildProcess &child, const char *when)
{
    return ::testing::AssertionFailure() << "the program " << describeEnd(child) << when << ":\n"
                                         << childOutput(child);
}

::testing::AssertionResult showWindows(Display *display, const char *title,
                                       const std::vector<ChildProcess *> &children, double seconds,
                                       std::vector<Window> *windows)
{
    const auto anyEnded = [&] {
        return std::any_of(children.begin(), children.end(), hasEnded);
    };
    const bool shown = waitUntil(seconds, [&] {
        *windows = findTopLevels(display, title);
        return anyEnded() ||
               (windows->size() >= children.size() &&
                std::all_of(windows->begin(), windows->begin() + children.size(),
                            [&](Window window) { return isViewable(display, window); }));
    });
    for (ChildProcess *child : children)
        if (hasEnded(child))
            return endedFailure(*child, " before showing its window");
    if (!shown) {
        ::testing::AssertionResult failure = ::testing::AssertionFailure();
        failure << "the windows titled " << title << " not shown within " << seconds << " s: found "
                << windows->size() << ", wanted " << children.size();
        for (const ChildProcess *child : children)
            failure << ":\n" << childOutput(*child);
        return failure;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult showsWindow(Display *display, const char *title, ChildProcess *child,
                                       double seconds, Window *window)
{
    std::vector<Window> windows;
    const ::testing::AssertionResult shown =
        showWindows(display, title, { child }, seconds, &windows);
    *window = windows.empty() ? None : windows.front();
    return shown;
}

::testing::AssertionResult picturesChange(Display *display, Window window, ChildProcess *child,
                                          int changes, double seconds)
{
    Picture last;
    if (!readPicture(display, window, &last))
        return ::testing::AssertionFailure() << "the window cannot be read";
    for (int change = 0; change < changes; ++change) {
        Picture next;
        const bool changed = waitUntil(seconds, [&] {
            return hasEnded(child) ||
                   (readPicture(display, window, &next) && next.rgb != last.rgb);
        });
        if (hasEnded(child))
            return endedFailure(*child, "");
        if (!changed)
            return ::testing::AssertionFailure()
                   << "the window's picture stayed the same for " << seconds << " s after "
                   << change << " of " << changes << " changes";
        last = std::move(next);
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult animates(Display *display, Window window, ChildProcess *child)
{
    return picturesChange(display, window, child, changesToSee, changeTimeout);
}

::testing::AssertionResult endsWithStatusZero(ChildProcess *child, double seconds)
{
    if (!waitForEnd(child, seconds))
        return ::testing::AssertionFailure() << "the program still runs after " << seconds << " s";
    if (!WIFEXITED(child->status) || WEXITSTATUS(child->status) != 0)
        return endedFailure(*child, "");
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult tapsUpKey(Display *display)
{
    if (!tapKey(display, XK_Up))
        return ::testing::AssertionFailure() << "the keyboard has no up key";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult sendsCloseRequest(Display *display, Window window)
{
    if (!sendCloseRequest(display, window))
        return ::testing::AssertionFailure()
               << "the window does not take WM_DELETE_WINDOW in WM_PROTOCOLS";
    return ::testing::AssertionSuccess();
}

void RunningProgram::SetUp()
{
    XSession::SetUp();
    if (HasFatalFailure())
        return;
    int eventBase, errorBase, major, minor;
    ASSERT_TRUE(XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor))
        << "Xvfb offers no XTest extension";

    std::string error;
    ASSERT_TRUE(startChild(programCommand(), {}, &program, &error)) << error;
    ASSERT_TRUE(showsWindow(display, windowTitle, &program, showTimeout * slowness(), &window));

    // With no window manager nothing gives the window the keyboard focus; the test does.
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
    ASSERT_TRUE(animates());
}

void RunningProgram::TearDown()
{
    stopChild(&program);
    XSession::TearDown();
}

std::vector<std::string> RunningProgram::programCommand() const
{
    return commandFor(programUnderTest(), server.display);
}

double RunningProgram::slowness() const
{
    return 1.0;
}

::testing::AssertionResult RunningProgram::stillRuns()
{
    if (!hasEnded(&program))
        return ::testing::AssertionSuccess();
    return endedFailure(program, "");
}

::testing::AssertionResult RunningProgram::animates()
{
    return picturesChange(display, window, &program, changesToSee, changeTimeout * slowness());
}

::testing::AssertionResult RunningProgram::keepsRunningAndAnimating()
{
    const ::testing::AssertionResult running = stillRuns();
    if (!running)
        return running;
    const ::testing::AssertionResult animating = animates();
    if (!animating)
        return animating;
    return stillRuns();
}

::testing::AssertionResult RunningProgram::endsWithStatusZero()
{
    return ::endsWithStatusZero(&program, endTimeout * slowness());
}

::testing::AssertionResult RunningProgram::showsMenu(Window *menu)
{
    const double seconds = menuTimeout * slowness();
    if (waitUntil(seconds, [&] { return (*menu = findShownPopup(display, window)) != None; }))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no pop-up menu shown within " << seconds << " s";
}

::testing::AssertionResult RunningProgram::hidesMenu()
{
    const double seconds = menuTimeout * slowness();
    if (waitUntil(seconds, [&] { return findShownPopup(display, window) == None; }))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the pop-up menu is still shown after " << seconds
                                         << " s";
}

void RunningProgram::tapKeyOrFail(unsigned long keysym)
{
    EXPECT_TRUE(tapKey(display, keysym)) << "the keyboard has no key for keysym " << keysym;
}

std::string RunningProgram::programOutput() const
{
    return childOutput(program);
}
