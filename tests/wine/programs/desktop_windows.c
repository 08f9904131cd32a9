/* SPDX-FileCopyrightText: 2026 The Quillmere developers
 * SPDX-License-Identifier: Zlib */

/* Windows of the test programs' own on the Wine desktop, and waits that keep handling their
 * messages. */
#include "desktop_windows.h"

/* Milliseconds between two looks at the foreground window. */
static const DWORD pollInterval = 20;

/* Handles every message waiting for this thread's windows. */
static void pumpMessages(void)
{
    MSG message;
    while (PeekMessageW(&message, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

HWND showWindow(const wchar_t *className, const wchar_t *title, int x, int y)
{
    WNDCLASSW windowClass = {0};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(NULL);
    /* The stock icon, which freeglut's window class falls back to without a GLUT_ICON. */
    windowClass.hIcon = LoadIconW(NULL, (LPCWSTR)IDI_WINLOGO);
    windowClass.lpszClassName = className;
    RegisterClassW(&windowClass);
    return CreateWindowExW(0, className, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, 320, 240,
                           NULL, NULL, windowClass.hInstance, NULL);
}

BOOL waitForForeground(HWND window, DWORD timeout)
{
    DWORD start = GetTickCount();
    for (;;) {
        pumpMessages();
        if (window != NULL && GetForegroundWindow() == window) {
            return TRUE;
        }
        if (GetTickCount() - start >= timeout) {
            return FALSE;
        }
        MsgWaitForMultipleObjects(0, NULL, FALSE, pollInterval, QS_ALLINPUT);
    }
}

BOOL waitForObject(HANDLE object, DWORD timeout)
{
    DWORD start = GetTickCount();
    DWORD waited = WAIT_TIMEOUT;
    while (waited != WAIT_OBJECT_0 && GetTickCount() - start < timeout) {
        pumpMessages();
        waited = MsgWaitForMultipleObjects(1, &object, FALSE, pollInterval, QS_ALLINPUT);
    }
    return waited == WAIT_OBJECT_0;
}
