// Starting the program under Xvfb and watching it: every wait polls for its condition up to a
// deadline generous enough for a loaded two-core machine.
#include "running_program.h"

#include <sys/wait.h>

#include <X11/extensions/XTest.h>

#include "wait_until.h"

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

void RunningProgram::SetUp()
{
    XSession::SetUp();
    if (HasFatalFailure())
        return;
    int eventBase, errorBase, major, minor;
    ASSERT_TRUE(XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor))
        << "Xvfb offers no XTest extension";

    std::string error;
    ASSERT_TRUE(startChild(commandFor(programUnderTest(), server.display), -1, &program,
                           &error))
        << error;
    const bool shown = waitUntil(showTimeout, [this] {
        window = findTopLevel(display, windowTitle);
        return hasEnded(&program) || (window != None && isViewable(display, window));
    });
    ASSERT_FALSE(hasEnded(&program)) << "the program " << describeEnd(program)
                                     << " before showing its window:\n"
                                     << programOutput();
    ASSERT_TRUE(shown) << "no window titled " << windowTitle << " shown within " << showTimeout
                       << " s:\n"
                       << programOutput();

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

::testing::AssertionResult RunningProgram::stillRuns()
{
    if (!hasEnded(&program))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the program " << describeEnd(program) << ":\n"
                                         << programOutput();
}

::testing::AssertionResult RunningProgram::animates()
{
    Picture last;
    if (!readPicture(display, window, &last))
        return ::testing::AssertionFailure() << "the window cannot be read";
    for (int change = 0; change < changesToSee; ++change) {
        Picture next;
        const bool changed = waitUntil(changeTimeout, [&] {
            return hasEnded(&program) ||
                   (readPicture(display, window, &next) && next.rgb != last.rgb);
        });
        const ::testing::AssertionResult running = stillRuns();
        if (!running)
            return running;
        if (!changed)
            return ::testing::AssertionFailure()
                   << "the window's picture stayed the same for " << changeTimeout << " s after "
                   << change << " of " << changesToSee << " changes";
        last = std::move(next);
    }
    return ::testing::AssertionSuccess();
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
    if (!waitForEnd(&program, endTimeout))
        return ::testing::AssertionFailure() << "the program still runs after " << endTimeout
                                             << " s";
    if (!WIFEXITED(program.status) || WEXITSTATUS(program.status) != 0)
        return ::testing::AssertionFailure() << "the program " << describeEnd(program) << ":\n"
                                             << programOutput();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult RunningProgram::showsMenu(Window *menu)
{
    if (waitUntil(menuTimeout, [&] { return (*menu = findShownPopup(display, window)) != None; }))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no pop-up menu shown within " << menuTimeout << " s";
}

::testing::AssertionResult RunningProgram::hidesMenu()
{
    if (waitUntil(menuTimeout, [&] { return findShownPopup(display, window) == None; }))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the pop-up menu is still shown after " << menuTimeout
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
