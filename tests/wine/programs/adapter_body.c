/* SPDX-FileCopyrightText: 2026 The Quillmere developers
 * SPDX-License-Identifier: Zlib */

/* Calls the adapter's body as the device's entry would, with what a desktop entry cannot be
 * given: adapter_body COMMAND-LINE PATH-UNITS FAILING-ALLOCATION. The command line goes on as
 * it is (a single space stays a space); the path buffer offers PATH-UNITS units (1 to MAX_PATH);
 * allocation number FAILING-ALLOCATION (counted from 1; 0 for none) returns null. The exit
 * status is the body's result. */
#include "app/winmain.h"

#include <stdlib.h>
#include <wchar.h>

/* Status for arguments this program cannot use. */
static const int usageError = 98;

/* Which allocation fails, counted from 1; 0 lets all of them succeed. */
static unsigned long failingAllocation;

/* Allocations made so far. */
static unsigned long allocations;

/* malloc, except that allocation number failingAllocation returns null. */
static void *allocate(size_t size)
{
    ++allocations;
    return allocations == failingAllocation ? NULL : malloc(size);
}

int wmain(int argc, wchar_t **argv)
{
    WCHAR path[MAX_PATH];
    if (argc != 4) {
        return usageError;
    }
    unsigned long pathUnits = wcstoul(argv[2], NULL, 10);
    failingAllocation = wcstoul(argv[3], NULL, 10);
    if (pathUnits < 1 || pathUnits > MAX_PATH) {
        return usageError;
    }
    /* Filled with '#' and ended only at its very end, so that a path left unterminated shows
     * as a tail of '#' rather than as a correct string. */
    wmemset(path, L'#', MAX_PATH - 1);
    path[MAX_PATH - 1] = L'\0';
    return startProgram(argv[1], path, (DWORD)pathUnits, allocate);
}
