// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// Preloaded into the tool: just before the tool opens the path that QUILLMERE_SWAP_PATH names,
// this open renames the file that QUILLMERE_SWAP_FROM names over it, once, as another process
// could between the tool's check of a destination and its open. Every call is then passed on.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// The C library's own open, found at the first call.
static int (*realOpen)(const char *, int, ...) = nullptr;

// Whether the swap has been made (or tried).
static bool swapped = false;

// Swaps the file in when path is the one named, then opens path as the C library does.
extern "C" int open(const char *path, int flags, ...)
{
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list arguments;
        va_start(arguments, flags);
        mode = (mode_t)va_arg(arguments, int);
        va_end(arguments);
    }
    const char *swapPath = getenv("QUILLMERE_SWAP_PATH");
    const char *swapFrom = getenv("QUILLMERE_SWAP_FROM");
    if (!swapped && swapPath && swapFrom && strcmp(path, swapPath) == 0) {
        swapped = true;
        rename(swapFrom, swapPath);
    }
    if (!realOpen)
        realOpen = (int (*)(const char *, int, ...))dlsym(RTLD_NEXT, "open");
    return realOpen(path, flags, mode);
}
