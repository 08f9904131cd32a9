// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

/* Force-included before app/winmain.c to build the device's branch of the entry (_WIN32_WCE)
 * for desktop Windows: the desktop's <windows.h> comes first and never sees _WIN32_WCE; the
 * device's WinMain, whose command line is UTF-16 where the desktop's declaration has it in the
 * ANSI code page, is renamed; and SetForegroundWindow is replaced by a recording double
 * (device_entry.c), since desktop Windows refuses the handle with its low bit set that the
 * device's call is given. */
#ifndef QUILLMERE_DEVICE_BUILD_H
#define QUILLMERE_DEVICE_BUILD_H

#include <windows.h>

#define _WIN32_WCE 0x0500
#define WinMain deviceWinMain
#define SetForegroundWindow recordForeground

/* The device's entry, renamed. */
int WINAPI deviceWinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int show);

/* Writes the window it is given to the file that QUILLMERE_FOREGROUND_REPORT names: the line
 * "low_bit N", N the handle's lowest bit, then "class C" and "title T" of the window that the
 * handle names with that bit cleared. Returns TRUE, as a successful hand-off would. */
BOOL recordForeground(HWND window);

#endif
