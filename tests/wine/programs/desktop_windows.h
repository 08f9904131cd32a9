// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

/* Windows of the test programs' own on the Wine desktop, and waits that keep handling their
 * messages. */
#ifndef QUILLMERE_DESKTOP_WINDOWS_H
#define QUILLMERE_DESKTOP_WINDOWS_H

#include <windows.h>

/* Registers a window class with the default window procedure and the stock icon (if it is not
 * yet) and shows a window of it, 320 by 240, at x, y; null if it cannot be made. */
HWND showWindow(const wchar_t *className, const wchar_t *title, int x, int y);

/* Keeps handling this thread's messages until window is the foreground window or timeout
 * milliseconds have passed; returns whether it is. With a null window it handles them for the
 * whole time. */
BOOL waitForForeground(HWND window, DWORD timeout);

/* Keeps handling this thread's messages until object is signalled or timeout milliseconds have
 * passed; returns whether it is. */
BOOL waitForObject(HANDLE object, DWORD timeout);

#endif
