/* SPDX-FileCopyrightText: 2026 The Quillmere developers
 * SPDX-License-Identifier: Zlib */

/* Starts the command line held in the environment variable QUILLMERE_COMMAND_LINE, exactly as
 * it is, waits for the program to end and prints "status N", its exit status.
 * launcher CLASS TITLE first shows a window of that class and title (the target) and a window
 * of its own in front of it (the cover), made the foreground window; once the program has ended
 * it prints "foreground target" when the target has become the foreground window within
 * foregroundWait, otherwise "foreground cover" or "foreground other".
 * QUILLMERE_LAUNCHES, when set to a count, starts the program that many times in a row behind
 * the same windows, the cover made the foreground window again before each, with the lines above
 * for each launch.
 * Exits with 0 when it got that far, with 2 (and a reason on stderr) when it did not. */
#include <stdio.h>
#include <windows.h>

#include "desktop_windows.h"

/* Class of the launcher's own window, which covers the target. */
static const wchar_t coverClass[] = L"QuillmereTestCover";

/* Longest command line Windows allows, in UTF-16 units with the NUL. */
enum { commandLineUnits = 32768 };

/* Milliseconds that the started program, and the cover becoming the foreground, may take. */
static const DWORD startWait = 60000;

/* Milliseconds that a hand-off to the target may take to arrive once the program has ended. */
static const DWORD foregroundWait = 5000;

/* Exit status when the launch could not be made or watched. */
static const int launchFailed = 2;

/* The command line to start; CreateProcessW may write to it. */
static wchar_t programCommandLine[commandLineUnits];

/* Prints why the launch failed, with the system's last error, and returns launchFailed. */
static int fail(const char *what)
{
    fprintf(stderr, "launcher: %s (error %lu)\n", what, GetLastError());
    return launchFailed;
}

/* Starts commandLine (which CreateProcessW may write to) and waits for it to end, handling
 * this thread's messages meanwhile; sets status to its exit status. */
static BOOL runProgram(wchar_t *commandLine, DWORD *status)
{
    STARTUPINFOW startup = {0};
    PROCESS_INFORMATION process;
    startup.cb = sizeof startup;
    if (!CreateProcessW(NULL, commandLine, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process)) {
        return FALSE;
    }
    CloseHandle(process.hThread);
    BOOL ended = waitForObject(process.hProcess, startWait) &&
                 GetExitCodeProcess(process.hProcess, status);
    if (!ended) {
        TerminateProcess(process.hProcess, 1);
    }
    CloseHandle(process.hProcess);
    return ended;
}

int wmain(int argc, wchar_t **argv)
{
    HWND target = NULL;
    HWND cover = NULL;
    DWORD status = 0;
    const wchar_t *launchCount = _wgetenv(L"QUILLMERE_LAUNCHES");
    int launches = launchCount != NULL ? _wtoi(launchCount) : 1;
    if ((argc != 1 && argc != 3) || launches < 1) {
        fprintf(stderr, "usage: launcher [CLASS TITLE], QUILLMERE_LAUNCHES at least 1\n");
        return launchFailed;
    }
    if (argc == 3) {
        target = showWindow(argv[1], argv[2], 40, 40);
        cover = showWindow(coverClass, L"Cover", 80, 80);
        if (target == NULL || cover == NULL) {
            return fail("cannot create the windows");
        }
    }
    for (int launch = 0; launch < launches; ++launch) {
        /* Read afresh for each launch, since CreateProcessW may have written to it. */
        DWORD length = GetEnvironmentVariableW(L"QUILLMERE_COMMAND_LINE", programCommandLine, commandLineUnits);
        if (length == 0 || length >= commandLineUnits) {
            return fail("QUILLMERE_COMMAND_LINE is not set");
        }
        if (argc == 3) {
            SetForegroundWindow(cover);
            if (!waitForForeground(cover, startWait)) {
                return fail("the cover does not become the foreground window");
            }
        }
        if (!runProgram(programCommandLine, &status)) {
            return fail("cannot start the program or it does not end");
        }
        printf("status %lu\n", status);
        if (argc == 3) {
            HWND foreground = waitForForeground(target, foregroundWait) ? target : GetForegroundWindow();
            printf("foreground %s\n", foreground == target ? "target" : foreground == cover ? "cover" : "other");
        }
    }
    return fflush(stdout) == 0 ? 0 : launchFailed;
}
