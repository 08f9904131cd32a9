// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

/* Device entry adapter. The entry itself (WinMain on Windows CE, wWinMain on desktop Windows)
 * only hands its command line, a MAX_PATH buffer and malloc to startProgram, which does the
 * work; tests call startProgram directly with command lines that a desktop C runtime would not
 * pass on unchanged, smaller buffers and failing allocators. */
#ifndef QUILLMERE_WINMAIN_H
#define QUILLMERE_WINMAIN_H

#include <stddef.h>
#include <windows.h>

/* Hands off to a running instance's window (GLUT|ES's class on the device; freeglut's class and
 * the title "Quillmere" on desktop Windows, where a minimised window is restored first) and
 * returns 0; otherwise calls main with the executable's path (read into path, of pathSize
 * units, at least 1) and, when not empty, the command line, both in the ANSI code page in
 * blocks from allocate, and returns main's result; returns EXIT_FAILURE without calling main
 * when a block cannot be allocated or converted. */
int startProgram(LPCWSTR commandLine, LPWSTR path, DWORD pathSize, void *(*allocate)(size_t));

#endif
