// The program as installed into the staging folder, started on a virtual X server of its own the
// way its menu entry starts it: by the name on the entry's Exec line, found in PATH, with only
// the stage's bin/ there. It must show its window, animate, and end with status 0 on the up key.
#include <string>

#include "tests/window/running_program.h"

#include <X11/keysym.h>

namespace {

// Deadlines, seconds, as the window tests have them for a loaded machine.
const double showTimeout = 30.0;
const double endTimeout = 10.0;

// The installed program, by the name that the menu entry runs.
const Program installed = { "installed", "quillmere", true, "(Compatibility Profile)" };

class InstalledProgram : public XSession {
protected:
    void TearDown() override
    {
        stopChild(&program);
        XSession::TearDown();
    }

    ChildProcess program;
};

TEST_F(InstalledProgram, StartsFromTheStageShowsItsWindowAndEndsOnTheUpKey)
{
    std::string error;
    ASSERT_TRUE(startChild(commandFor(installed, server.display,
                                      { std::string("PATH=") + QUILLMERE_STAGED_BIN }),
                           {}, &program, &error))
        << error;
    Window window = None;
    ASSERT_TRUE(showsWindow(display, windowTitle, &program, showTimeout, &window));
    // With no window manager nothing gives the window the keyboard focus; the test does.
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
    EXPECT_TRUE(animates(display, window, &program));
    ASSERT_TRUE(tapKey(display, XK_Up)) << "the keyboard has no up key";
    EXPECT_TRUE(endsWithStatusZero(&program, endTimeout));
}

} // namespace
