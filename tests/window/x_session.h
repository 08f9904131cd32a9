// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// A fixture for the tests of the real program: a private virtual X server and a connection to
// it, for each test.
#ifndef QUILLMERE_X_SESSION_H
#define QUILLMERE_X_SESSION_H

#include <string>

// GoogleTest before Xlib, whose macros None and Bool would break names of GoogleTest's own.
#include <gtest/gtest.h>
#include <X11/Xlib.h>

#include "x_server.h"
#include "x_window.h"

class XSession : public ::testing::Test {
protected:
    // The virtual screen, pixels: room for two of the program's windows side by side.
    static const int screenWidth = 1280;
    static const int screenHeight = 1024;

    // The title by which the program's windows are found.
    static constexpr const char *windowTitle = "Quillmere";

    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(startXServer(screenWidth, screenHeight, &server, &error)) << error;
        display = XOpenDisplay(server.display.c_str());
        ASSERT_NE(display, nullptr) << "cannot connect to Xvfb on " << server.display;
        keepXErrorsQuiet();
    }

    void TearDown() override
    {
        if (display)
            XCloseDisplay(display);
        stopXServer(&server);
    }

    XServer server;
    Display *display = nullptr;
};

#endif
