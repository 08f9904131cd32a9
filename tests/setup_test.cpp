// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// main's set-up, call by call: a recording GLUT stands in for freeglut, and main runs through
// to its end against it, since this main loop returns at once. The recording glutCreateWindow
// opens an offscreen OpenGL ES 1.1 context as the window's, so the GL state that each later
// call finds shows whether init has run by then.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/app.h"
#include "gles.h"
#include "offscreen/offscreen.h"
#include "scene/scene.h"

// The program's main, renamed in this test's build of it.
int programMain(int argc, char **argv);

namespace {

// The window's size, pixels: the device's screen.
const int windowWidth = 240;
const int windowHeight = 320;

// The GLUT calls made so far, each with its arguments and whether init's GL state was in place.
std::vector<std::string> calls;

// The argument vector that the test hands to main.
char **givenArgv = nullptr;

// Whether the recording glutCreateWindow has opened the window's context.
bool windowOpen = false;

// Whether GL is in the state that init sets, as far as it differs from GL's initial state. A
// colour stride of 16 in place of 0 would change nothing: four floats a colour are packed tightly.
bool initStateSet()
{
    if (!windowOpen)
        return false;
    GLint depthFunc = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    void *colours = nullptr;
    glGetPointerv(GL_COLOR_ARRAY_POINTER, &colours);
    return glIsEnabled(GL_DEPTH_TEST) && depthFunc == GL_LEQUAL && glIsEnabled(GL_CULL_FACE) &&
           glIsEnabled(GL_VERTEX_ARRAY) && colours == cubeColors;
}

// Notes a call as it arrives, before the recording GLUT acts on it.
void record(const std::string &call)
{
    calls.push_back(call + (initStateSet() ? ", GL set up" : ", GL not set up"));
}

// A quoted string argument.
std::string quoted(const char *text)
{
    return text ? "\"" + std::string(text) + "\"" : "null";
}

// A display or idle callback by the name of the function it is.
std::string nameOf(void (*callback)(void))
{
    return callback == display ? "display" : callback == idle ? "idle" : "another function";
}

// A reshape callback by the name of the function it is.
std::string nameOf(void (*callback)(int, int))
{
    return callback == reshape ? "reshape" : "another function";
}

// A special-key callback by the name of the function it is.
std::string nameOf(void (*callback)(int, int, int))
{
    return callback == special ? "special" : "another function";
}

// A menu callback by the name of the function it is.
std::string nameOf(void (*callback)(int))
{
    return callback == menu ? "menu" : "another function";
}

}  // namespace

// The recording GLUT: each call is noted; only glutCreateWindow does anything besides.

// Notes the argument count and whether the vector is main's own.
void glutInit(int *pargc, char **argv)
{
    record("glutInit(" + (pargc ? std::to_string(*pargc) : std::string("null")) + ", " +
           (argv == givenArgv ? "main's argument vector" : "another vector") + ")");
}

// Notes the display string.
void glutInitDisplayString(const char *request)
{
    record("glutInitDisplayString(" + quoted(request) + ")");
}

// Notes the display mode bits.
void glutInitDisplayMode(unsigned int mode)
{
    record("glutInitDisplayMode(" + std::to_string(mode) + ")");
}

// Notes the title and opens the window's GL context, current from here on.
int glutCreateWindow(const char *title)
{
    record("glutCreateWindow(" + quoted(title) + ")");
    std::string error;
    windowOpen = offscreenOpen(OffscreenApi::gles1, windowWidth, windowHeight, &error);
    if (!windowOpen)
        ADD_FAILURE() << "no context for the window: " << error;
    return 1;
}

// Notes the display callback.
void glutDisplayFunc(void (*callback)(void))
{
    record("glutDisplayFunc(" + nameOf(callback) + ")");
}

// Notes the reshape callback.
void glutReshapeFunc(void (*callback)(int, int))
{
    record("glutReshapeFunc(" + nameOf(callback) + ")");
}

// Notes the special-key callback.
void glutSpecialFunc(void (*callback)(int, int, int))
{
    record("glutSpecialFunc(" + nameOf(callback) + ")");
}

// Notes the idle callback.
void glutIdleFunc(void (*callback)(void))
{
    record("glutIdleFunc(" + nameOf(callback) + ")");
}

// Notes the menu's callback.
int glutCreateMenu(void (*callback)(int))
{
    record("glutCreateMenu(" + nameOf(callback) + ")");
    return 1;
}

// Notes the entry's label and value.
void glutAddMenuEntry(const char *label, int value)
{
    record("glutAddMenuEntry(" + quoted(label) + ", " + std::to_string(value) + ")");
}

// Notes the button.
void glutAttachMenu(int button)
{
    record("glutAttachMenu(" + std::to_string(button) + ")");
}

// Notes the call and returns at once, so that main goes on to its end.
void glutMainLoop(void)
{
    record("glutMainLoop()");
}

namespace {

// Closes the window's context after each test.
class Setup : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (windowOpen)
            offscreenClose();
        windowOpen = false;
    }
};

// The values are the written set-up's, retyped on purpose rather than taken from the code.
TEST_F(Setup, MakesEveryGlutCallInOrderWithItsArgumentsAndReturnsZeroAfterTheMainLoop)
{
    char program[] = "quillmere";
    char *argv[] = { program, nullptr };
    givenArgv = argv;

    const int status = programMain(1, argv);

    const std::vector<std::string> expected = {
        "glutInit(1, main's argument vector), GL not set up",
        "glutInitDisplayString(\"stencil>=1 rgb depth double\"), GL not set up",
        "glutInitDisplayMode(" + std::to_string(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH | GLUT_STENCIL) +
            "), GL not set up",
        "glutCreateWindow(\"Quillmere\"), GL not set up",
        "glutDisplayFunc(display), GL set up",
        "glutReshapeFunc(reshape), GL set up",
        "glutSpecialFunc(special), GL set up",
        "glutIdleFunc(idle), GL set up",
        "glutCreateMenu(menu), GL set up",
        "glutAddMenuEntry(\"Quit\", 1), GL set up",
        "glutAttachMenu(" + std::to_string(GLUT_LEFT_BUTTON) + "), GL set up",
        "glutMainLoop(), GL set up",
    };
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(status, 0);
}

}  // namespace
