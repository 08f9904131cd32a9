// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// A window's properties read as a window manager reads them, and the pictures of its
// _NET_WM_ICON. Free of the harness's Picture, so that a test that reads PNG files with the
// snapshot tests' reader can use it too.
#ifndef QUILLMERE_X_PROPERTIES_H
#define QUILLMERE_X_PROPERTIES_H

#include <string>
#include <vector>

#include <X11/Xlib.h>

// A window's property: its type, format and values (32-bit values for format 32, bytes for
// format 8); no type when the window does not have it.
struct Property {
    Atom type = None;
    int format = 0;
    std::vector<unsigned long> values;
    std::string text;
};

// Reads a property of the window.
Property readProperty(Display *display, Window window, Atom name);

// One picture of _NET_WM_ICON: its size and its 0xAARRGGBB pixels, top row first.
struct IconPicture {
    unsigned long width;
    unsigned long height;
    std::vector<unsigned long> argb;
};

// The pictures of a _NET_WM_ICON value in their order; false, with what is wrong, if an entry
// holds fewer pixels than its size says.
bool splitIcon(const std::vector<unsigned long> &values, std::vector<IconPicture> *pictures,
               std::string *error);

#endif
