// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// What the window tests do to and read from the X server: find the program's windows, read
// their pixels, and send input as a user (XTest) or a window manager (client messages) would.
#ifndef QUILLMERE_X_WINDOW_H
#define QUILLMERE_X_WINDOW_H

#include <stdint.h>

#include <string>
#include <vector>

#include <X11/Xlib.h>

// The part of a window that lies on the screen, as 0xRRGGBB values row by row from the top.
// A window may reach past the screen's edges (freeglut places its window at (-1, -1) when no
// window manager moves it).
struct Picture {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    int shownWidth = 0;
    int shownHeight = 0;
    std::vector<uint32_t> rgb;
};

// A window's place on the screen and its size, pixels.
struct Geometry {
    int x;
    int y;
    int width;
    int height;
};

// Lets X protocol errors (a window that went away) fail the call that caused them instead of
// ending the test process, as Xlib's default handler does.
void keepXErrorsQuiet(void);

// The child windows of a window, bottom first.
std::vector<Window> childrenOf(Display *display, Window window);

// The top-level windows whose WM_NAME is title, bottom first.
std::vector<Window> findTopLevels(Display *display, const std::string &title);

// The top-level window whose WM_NAME is title, or None.
Window findTopLevel(Display *display, const std::string &title);

// A shown override-redirect top-level window other than except (a pop-up menu), or None.
Window findShownPopup(Display *display, Window except);

// Whether the window exists and is mapped with all its ancestors.
bool isViewable(Display *display, Window window);

// The window's place relative to the root window and its size.
Geometry geometryOf(Display *display, Window window);

// Reads the window's pixels that lie on the screen; false if the window cannot be read.
bool readPicture(Display *display, Window window, Picture *picture);

// The pixel at column x and row y of the window; false if it lies off the screen.
bool pixelAt(const Picture &picture, int x, int y, uint32_t *rgb);

// Moves the pointer to (x, y) in the window's coordinates.
void movePointer(Display *display, Window window, int x, int y);

// Presses and releases a pointer button (1 left, 2 middle, 3 right) where the pointer is.
void clickButton(Display *display, unsigned button);

// Presses and releases the key that carries keysym; false if the keyboard has no such key.
bool tapKey(Display *display, unsigned long keysym);

// Sends the close request a window manager sends: WM_PROTOCOLS with WM_DELETE_WINDOW. False,
// and nothing sent, if the window does not take that protocol (a window manager would then
// kill the client instead).
bool sendCloseRequest(Display *display, Window window);

#endif
