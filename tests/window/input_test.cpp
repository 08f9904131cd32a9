// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The real program's answers to input under a virtual X server: the up key, the menu's "Quit"
// and a window manager's close request end it with status 0; every other key and button, and a
// menu closed without a choice, leave it animating. freeglut's OpenGL ES build has no menus, so
// there the left button is one of the inputs that change nothing.
#include <string>

#include "running_program.h"
#include "tests/case_name.h"
#include "x_window.h"

#include <X11/keysym.h>

namespace {

// Where the tests open the menu, in the window's coordinates: far enough from the screen's
// right and bottom edges for freeglut to put the menu's top-left corner at the pointer.
const int menuX = 100;
const int menuY = 120;

// A point of the window well clear of the menu, which is a few tens of pixels across.
const int besideX = 30;
const int besideY = 40;

// What freeglut's OpenGL ES build, whose menu functions are stubs, writes at every press and
// release of a button.
const char *const menuStubNote = "fgCheckActiveMenu: STUB";

// Pointer buttons as X numbers them.
const unsigned leftButton = 1;
const unsigned middleButton = 2;
const unsigned rightButton = 3;

// An input that the program does not handle: a key, by its keysym, or else a pointer button
// pressed in the window.
struct IgnoredInput {
    const char *name;
    unsigned long keysym;
    unsigned button;
};

// Whether the input is one that the program ignores: all are, but the left button where it
// opens the menu.
bool isIgnoredBy(const Program &program, const IgnoredInput &input)
{
    return input.button != leftButton || !program.hasMenu;
}

using IgnoredInputTest = RunningProgramWith<ProgramCase<IgnoredInput>>;

// A way to close the open menu without choosing its entry: a button pressed at (x, y) in the
// window.
struct MenuDismissal {
    const char *name;
    unsigned button;
    int x;
    int y;
};

// Whether the program has a menu to dismiss.
bool hasMenuToDismiss(const Program &program, const MenuDismissal &)
{
    return program.hasMenu;
}

using MenuDismissalTest = RunningProgramWith<ProgramCase<MenuDismissal>>;

// The ways out, against every program, and the menu, against the programs that have it.
class EndingTest : public RunningProgramWith<Program> {};
class MenuTest : public RunningProgramWith<Program> {};

TEST_P(EndingTest, UpKeyEndsItWithStatusZero)
{
    tapKeyOrFail(XK_Up);
    EXPECT_TRUE(endsWithStatusZero());
}

TEST_P(EndingTest, CloseRequestEndsItWithStatusZero)
{
    ASSERT_TRUE(sendsCloseRequest(display, window));
    EXPECT_TRUE(endsWithStatusZero());
}

INSTANTIATE_TEST_SUITE_P(Programs, EndingTest, ::testing::ValuesIn(programs()), CaseName());

TEST_P(MenuTest, LeftButtonOpensMenuAtPointerAndQuitEndsIt)
{
    movePointer(display, window, menuX, menuY);
    clickButton(display, leftButton);
    Window menu;
    ASSERT_TRUE(showsMenu(&menu));
    const Geometry place = geometryOf(display, window);
    const Geometry menuPlace = geometryOf(display, menu);
    EXPECT_EQ(menuPlace.x, place.x + menuX);
    EXPECT_EQ(menuPlace.y, place.y + menuY);

    // "Quit" is the menu's only entry, so the menu's middle lies on it.
    movePointer(display, menu, menuPlace.width / 2, menuPlace.height / 2);
    clickButton(display, leftButton);
    EXPECT_TRUE(endsWithStatusZero());
}

INSTANTIATE_TEST_SUITE_P(ProgramsWithMenu, MenuTest, ::testing::ValuesIn(programsWithMenu()),
                         CaseName());

TEST_P(IgnoredInputTest, LeavesItAnimatingAndUpStillEndsIt)
{
    const IgnoredInput &input = GetParam().row;
    if (input.button) {
        movePointer(display, window, besideX, besideY);
        clickButton(display, input.button);
    } else {
        tapKeyOrFail(input.keysym);
    }
    EXPECT_TRUE(keepsRunningAndAnimating());
    EXPECT_EQ(findShownPopup(display, window), (Window)None) << "a menu opened";
    // Where there is no menu, freeglut's stubs say that the left press reached them.
    if (input.button == leftButton) {
        EXPECT_NE(programOutput().find(menuStubNote), std::string::npos)
            << "the left press did not reach freeglut; the program wrote:\n"
            << programOutput();
    }

    tapKeyOrFail(XK_Up);
    EXPECT_TRUE(endsWithStatusZero());
}

INSTANTIATE_TEST_SUITE_P(
    KeysAndButtons, IgnoredInputTest,
    ::testing::ValuesIn(acrossPrograms<IgnoredInput>(
        { { "down", XK_Down, 0 },         { "left", XK_Left, 0 },
          { "right", XK_Right, 0 },       { "f1", XK_F1, 0 },
          { "f2", XK_F2, 0 },             { "f3", XK_F3, 0 },
          { "f4", XK_F4, 0 },             { "f5", XK_F5, 0 },
          { "f6", XK_F6, 0 },             { "f7", XK_F7, 0 },
          { "f8", XK_F8, 0 },             { "f9", XK_F9, 0 },
          { "f10", XK_F10, 0 },           { "f11", XK_F11, 0 },
          { "f12", XK_F12, 0 },           { "pageUp", XK_Prior, 0 },
          { "pageDown", XK_Next, 0 },     { "home", XK_Home, 0 },
          { "end", XK_End, 0 },           { "insert", XK_Insert, 0 },
          { "letterQ", XK_q, 0 },         { "space", XK_space, 0 },
          { "enter", XK_Return, 0 },      { "escape", XK_Escape, 0 },
          { "leftButton", 0, leftButton }, { "middleButton", 0, middleButton },
          { "rightButton", 0, rightButton } },
        isIgnoredBy)),
    CaseName());

TEST_P(MenuDismissalTest, ClosesItWithoutAChoiceAndLeavesItAnimating)
{
    const MenuDismissal &dismissal = GetParam().row;
    movePointer(display, window, menuX, menuY);
    clickButton(display, leftButton);
    Window menu;
    ASSERT_TRUE(showsMenu(&menu));

    movePointer(display, window, dismissal.x, dismissal.y);
    clickButton(display, dismissal.button);
    EXPECT_TRUE(hidesMenu());
    EXPECT_TRUE(keepsRunningAndAnimating());

    tapKeyOrFail(XK_Up);
    EXPECT_TRUE(endsWithStatusZero());
}

// freeglut closes its menu on a press outside the menu's entries; a left press there would open
// it again at the new place, but the menu's own border, where the pointer stands right after
// the menu opens, is part of the menu's window and opens nothing. Keys do not close it.
INSTANTIATE_TEST_SUITE_P(
    ClicksOutsideTheEntry, MenuDismissalTest,
    ::testing::ValuesIn(acrossPrograms<MenuDismissal>(
        { { "rightButtonBesideIt", rightButton, besideX, besideY },
          { "middleButtonBesideIt", middleButton, besideX, besideY },
          { "leftButtonOnItsCorner", leftButton, menuX, menuY } },
        hasMenuToDismiss)),
    CaseName());

} // namespace
