// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// A test fixture that runs the real program under its own virtual X server: on top of the
// X session it starts the program, and waits until the program's window is shown and animating.
// Which program, of the table in programs.h, the test's parameter says. The waits it is made of
// serve the tests that start their programs themselves.
#ifndef QUILLMERE_RUNNING_PROGRAM_H
#define QUILLMERE_RUNNING_PROGRAM_H

#include <string>
#include <vector>

// The session first: it includes GoogleTest before Xlib, whose macros None and Bool would
// break names of GoogleTest's own.
#include "x_session.h"

#include "programs.h"
#include "tests/support/child_process.h"

// Whether children, on display, show their windows titled title within seconds: as many such
// windows as children, each viewable. windows receives every window so titled, bottom first;
// if a child ends first, the failure says how and what it wrote.
::testing::AssertionResult showWindows(Display *display, const char *title,
                                       const std::vector<ChildProcess *> &children, double seconds,
                                       std::vector<Window> *windows);

// Whether child, on display, shows its window titled title within seconds, which window then
// receives; if child ends first, the failure says how and what it wrote.
::testing::AssertionResult showsWindow(Display *display, const char *title, ChildProcess *child,
                                       double seconds, Window *window);

// Whether window shows a new picture `changes` times in a row, each within seconds, while child
// runs: the program goes on drawing frames, and the cube moves between them.
::testing::AssertionResult picturesChange(Display *display, Window window, ChildProcess *child,
                                          int changes, double seconds);

// Whether window animates while child runs: picturesChange as often and as soon as the fixture
// asks after an input.
::testing::AssertionResult animates(Display *display, Window window, ChildProcess *child);

// Whether child ends within seconds with exit status 0.
::testing::AssertionResult endsWithStatusZero(ChildProcess *child, double seconds);

// Whether the up key was tapped on display: the keyboard has one.
::testing::AssertionResult tapsUpKey(Display *display);

// Whether window was sent a window manager's close request: it takes WM_DELETE_WINDOW.
::testing::AssertionResult sendsCloseRequest(Display *display, Window window);

class RunningProgram : public XSession {
protected:
    void SetUp() override;
    void TearDown() override;

    // The program that the test runs.
    virtual const Program &programUnderTest() const = 0;

    // The command that starts it on the session's display: commandFor the program under test,
    // unless a fixture starts it otherwise (through an emulator, or found on a PATH).
    virtual std::vector<std::string> programCommand() const;

    // How many times longer than a native program the program may take for each wait: under
    // emulation it draws its frames, and compiles its shaders, many times slower.
    virtual double slowness() const;

    // Whether the program has not ended; if it has, the failure says how and what it wrote.
    ::testing::AssertionResult stillRuns();

    // Whether the window shows a new picture several times in a row: the program goes on
    // drawing frames, and the cube moves between them.
    ::testing::AssertionResult animates();

    // Whether the program has not ended, animates, and still has not ended.
    ::testing::AssertionResult keepsRunningAndAnimating();

    // Whether the program ends soon with exit status 0.
    ::testing::AssertionResult endsWithStatusZero();

    // Whether a pop-up menu is shown soon; menu receives it.
    ::testing::AssertionResult showsMenu(Window *menu);

    // Whether no pop-up menu is shown soon.
    ::testing::AssertionResult hidesMenu();

    // Taps the key that carries keysym; the test fails if the keyboard has none.
    void tapKeyOrFail(unsigned long keysym);

    // The program's own output so far, for failure messages.
    std::string programOutput() const;

    ChildProcess program;
    Window window = None;
};

// The fixture for a test whose parameter is a Program, or a ProgramCase that carries one.
template <typename Param>
class RunningProgramWith : public RunningProgram, public ::testing::WithParamInterface<Param> {
protected:
    const Program &programUnderTest() const override
    {
        return programOf(this->GetParam());
    }
};

#endif
