/* SPDX-FileCopyrightText: 2026 The Quillmere developers
 * SPDX-License-Identifier: Zlib */

/* Looks at the Wine desktop from the inside, for the tests of the real program:
 *   desktop_probe foreground   prints the foreground window's "class C", "title T",
 *                              "process P" (the file name of its process's executable) and
 *                              "iconic 0" or "iconic 1" (whether it is minimised)
 *   desktop_probe minimize     minimises the program's window (freeglut's class, the title
 *                              Quillmere) and prints "minimized" once it is
 *   desktop_probe cover        shows a window of its own, makes it the foreground window,
 *                              prints "covered" once it is and keeps it shown until killed
 *                              (or coverLifetime has passed)
 * Exits with 0 when it got that far, with 2 (and a reason on stderr) when it did not. */
#include <stdio.h>
#include <wchar.h>
#include <windows.h>

#include "desktop_windows.h"

/* Class and title of the program's window. */
static const wchar_t programClass[] = L"FREEGLUT";
static const wchar_t programTitle[] = L"Quillmere";

/* Class and title of the cover window. */
static const wchar_t coverClass[] = L"QuillmereTestCover";
static const wchar_t coverTitle[] = L"Cover";

/* Milliseconds that the cover may take to become the foreground window, and that it stays;
 * milliseconds that the program's window may take to be minimised, and between two looks. */
static const DWORD foregroundWait = 30000;
static const DWORD coverLifetime = 300000;
static const DWORD minimizeWait = 30000;
static const DWORD pollInterval = 20;

/* Room for a class name, a title or a path, in UTF-16 units. */
enum { textUnits = 1024 };

/* Exit status when the probe could not be made. */
static const int probeFailed = 2;

/* Prints why the probe failed, with the system's last error, and returns probeFailed. */
static int fail(const char *what)
{
    fprintf(stderr, "desktop_probe: %s (error %lu)\n", what, GetLastError());
    return probeFailed;
}

/* Prints the foreground window's class, title and process. */
static int printForeground(void)
{
    wchar_t className[textUnits] = L"";
    wchar_t title[textUnits] = L"";
    wchar_t image[textUnits] = L"";
    DWORD imageUnits = textUnits;
    DWORD processId = 0;
    HWND foreground = GetForegroundWindow();
    if (foreground == NULL) {
        return fail("there is no foreground window");
    }
    GetClassNameW(foreground, className, textUnits);
    GetWindowTextW(foreground, title, textUnits);
    GetWindowThreadProcessId(foreground, &processId);
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (process == NULL || !QueryFullProcessImageNameW(process, 0, image, &imageUnits)) {
        return fail("cannot read the foreground window's process");
    }
    CloseHandle(process);
    const wchar_t *separator = wcsrchr(image, L'\\');
    printf("class %ls\ntitle %ls\nprocess %ls\niconic %d\n", className, title,
           separator != NULL ? separator + 1 : image, IsIconic(foreground) ? 1 : 0);
    return 0;
}

/* Minimises the program's window, as its title bar's button would, and waits until it is. */
static int minimize(void)
{
    HWND window = FindWindowW(programClass, programTitle);
    if (window == NULL) {
        return fail("there is no program window");
    }
    ShowWindowAsync(window, SW_MINIMIZE);
    DWORD start = GetTickCount();
    while (!IsIconic(window)) {
        if (GetTickCount() - start >= minimizeWait) {
            return fail("the program's window is not minimised");
        }
        Sleep(pollInterval);
    }
    printf("minimized\n");
    return 0;
}

/* Shows the cover window in front and keeps it. */
static int cover(void)
{
    HWND window = showWindow(coverClass, coverTitle, 500, 400);
    if (window == NULL) {
        return fail("cannot create the cover");
    }
    SetForegroundWindow(window);
    if (!waitForForeground(window, foregroundWait)) {
        return fail("the cover does not become the foreground window");
    }
    printf("covered\n");
    fflush(stdout);
    waitForForeground(NULL, coverLifetime);
    return 0;
}

int wmain(int argc, wchar_t **argv)
{
    int result = probeFailed;
    if (argc == 2 && wcscmp(argv[1], L"foreground") == 0) {
        result = printForeground();
    } else if (argc == 2 && wcscmp(argv[1], L"cover") == 0) {
        result = cover();
    } else if (argc == 2 && wcscmp(argv[1], L"minimize") == 0) {
        result = minimize();
    } else {
        fprintf(stderr, "usage: desktop_probe foreground|cover|minimize\n");
    }
    return fflush(stdout) == 0 ? result : probeFailed;
}
