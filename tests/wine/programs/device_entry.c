/* SPDX-FileCopyrightText: 2026 The Quillmere developers
 * SPDX-License-Identifier: Zlib */

/* The device's entry (app/winmain.c built with device_build.h) started on desktop Windows: the
 * desktop C runtime's wWinMain hands it the four values, the command line in UTF-16 without the
 * program's path, as Windows CE's start-up gives them; and the recording double that stands in
 * for SetForegroundWindow. */
#include <stdio.h>

#include "device_build.h"

/* Room for a class name or a title, in UTF-16 units. */
enum { textUnits = 256 };

BOOL recordForeground(HWND window)
{
    const wchar_t *name = _wgetenv(L"QUILLMERE_FOREGROUND_REPORT");
    FILE *report = name != NULL ? _wfopen(name, L"wb") : NULL;
    HWND named = (HWND)((ULONG_PTR)window & ~(ULONG_PTR)1);
    wchar_t className[textUnits] = L"";
    wchar_t title[textUnits] = L"";
    if (report == NULL) {
        return FALSE;
    }
    GetClassNameW(named, className, textUnits);
    GetWindowTextW(named, title, textUnits);
    fprintf(report, "low_bit %u\nclass %ls\ntitle %ls\n", (unsigned)((ULONG_PTR)window & 1),
            className, title);
    fclose(report);
    return TRUE;
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int show)
{
    return deviceWinMain(instance, previous, commandLine, show);
}
