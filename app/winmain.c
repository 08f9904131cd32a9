/* SPDX-FileCopyrightText: 2026 The Quillmere developers
 * SPDX-License-Identifier: Zlib */

/* Windows entry: brings a running instance to the front, or starts this one by calling
 * main with the executable's path and the whole command line as its two arguments.
 * This file is C, not C++: the adapter exists to call main, and ISO C++ forbids any call of
 * main, while C allows it. main itself is defined in C++ (app/main.cpp); C++ never mangles the
 * name main, so the call links as it is. */
#include "app/winmain.h"

#include <stdlib.h>
#include <string.h>

#ifdef _WIN32_WCE
/* Window class of every GLUT|ES window; one that exists belongs to a program already running. */
static const wchar_t glutWindowClass[] = L"GLUT|ES";

/* Any title: on the device every window of the class is a program's own. */
static const wchar_t *const runningTitle = NULL;
#else
/* Window class of every freeglut window on desktop Windows. */
static const wchar_t glutWindowClass[] = L"FREEGLUT";

/* Title of the program's window. freeglut's hidden menu windows have the same class, as has
 * every other freeglut program's window: the class alone would find those too. */
static const wchar_t runningTitle[] = L"Quillmere";
#endif

/* Room in the argument vector; main is given one or two entries, the rest stay null. */
enum { argumentSlots = 64 };

/* The program's own start-up (app/main.cpp). */
int main(int argc, char **argv);

/* Converts a NUL-terminated UTF-16 string to a new block in the ANSI code page, of exactly the
 * size the conversion reports; characters the code page lacks become its default character.
 * Returns null if the size cannot be had, the block cannot be allocated or the conversion fails. */
static char *toAnsi(LPCWSTR text, void *(*allocate)(size_t))
{
    int size = WideCharToMultiByte(CP_ACP, 0, text, -1, NULL, 0, NULL, NULL);
    char *block = size > 0 ? allocate((size_t)size) : NULL;
    if (block == NULL || WideCharToMultiByte(CP_ACP, 0, text, -1, block, size, NULL, NULL) != size) {
        return NULL;
    }
    return block;
}

/* The adapter's work, for the entry below and for tests (declared in app/winmain.h). */
int startProgram(LPCWSTR commandLine, LPWSTR path, DWORD pathSize, void *(*allocate)(size_t))
{
    char *argv[argumentSlots] = {NULL};
    int argc = 1;
    HWND running = FindWindowW(glutWindowClass, runningTitle);
    if (running != NULL) {
#ifdef _WIN32_WCE
        /* On Windows CE the set low bit brings the windows that it owns to the front too. A
         * handle is a number there, not an address, so the cast loses nothing. */
        /* NOLINTNEXTLINE(performance-no-int-to-ptr) */
        SetForegroundWindow((HWND)((ULONG_PTR)running | 1));
#else
        /* Desktop Windows gives the low bit no such meaning and refuses a handle with it set.
         * Brought to the front while minimised, a window would stay a button on the taskbar:
         * it is restored first, as users of single-instance programs expect. */
        if (IsIconic(running)) {
            ShowWindow(running, SW_RESTORE);
        }
        SetForegroundWindow(running);
#endif
        return 0;
    }

    /* A failed read leaves length 0, and a path cut at the buffer's size may come without its
     * NUL (Windows XP and CE leave it out): terminate within the buffer either way, so that a
     * cut or empty path is handed on rather than whatever follows the buffer. */
    DWORD length = GetModuleFileNameW(NULL, path, pathSize);
    path[length < pathSize ? length : pathSize - 1] = L'\0';

    /* The blocks are never freed: main keeps its arguments until the process ends. */
    argv[0] = toAnsi(path, allocate);
    if (argv[0] == NULL) {
        return EXIT_FAILURE;
    }
    char *arguments = toAnsi(commandLine, allocate);
    if (arguments == NULL) {
        return EXIT_FAILURE;
    }
    if (strcmp(arguments, "") != 0) {
        argv[argc++] = arguments;
    }
    return main(argc, argv);
}

#ifdef _WIN32_WCE
/* Windows CE's entry for a windowed program; its command line is UTF-16 and without the path. */
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int show)
#else
/* The same entry on desktop Windows, where mingw-w64's C runtime calls it when linked with
 * -municode; a plain WinMain would never run, since the runtime calls main when there is one. */
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int show)
#endif
{
    WCHAR path[MAX_PATH];
    (void)instance;
    (void)previous;
    (void)show;
    return startProgram(commandLine, path, MAX_PATH, malloc);
}
