// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// Counts the frames that a GLX program presents, from outside it. Preloaded into the program,
// this glXSwapBuffers notes the time of each call and passes the call on. SIGTERM asks the
// program to end: the next swap ends it with exit(0), and at exit the count and the times go to
// the file that QUILLMERE_SWAP_LOG names, as "swaps firstSwapNs lastSwapNs" on one line.
#include <GL/glx.h>
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

// The library's glXSwapBuffers, which every call is passed on to; found at the first call.
static void (*realSwap)(Display *, GLXDrawable) = nullptr;

// Calls so far, and the monotonic clock at the first and the latest call, nanoseconds.
static long swaps = 0;
static long long firstSwapNs = 0;
static long long lastSwapNs = 0;

// Set by SIGTERM; the end itself waits for the next swap, outside the signal handler.
static volatile sig_atomic_t endAsked = 0;

// The monotonic clock, which every process on the machine reads alike, in nanoseconds.
static long long nowNs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

// Notes that the end was asked for.
static void askEnd(int)
{
    endAsked = 1;
}

// Installs the SIGTERM handler as the program starts.
__attribute__((constructor)) static void installEnd()
{
    struct sigaction action = {};
    action.sa_handler = askEnd;
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
}

// Writes the figures as the program ends.
__attribute__((destructor)) static void writeFigures()
{
    const char *path = getenv("QUILLMERE_SWAP_LOG");
    FILE *log = path ? fopen(path, "w") : nullptr;
    if (!log)
        return;
    fprintf(log, "%ld %lld %lld\n", swaps, firstSwapNs, lastSwapNs);
    fclose(log);
}

extern "C" void glXSwapBuffers(Display *display, GLXDrawable drawable)
{
    const long long now = nowNs();
    if (swaps == 0)
        firstSwapNs = now;
    lastSwapNs = now;
    ++swaps;
    if (!realSwap)
        realSwap = (void (*)(Display *, GLXDrawable))dlsym(RTLD_NEXT, "glXSwapBuffers");
    realSwap(display, drawable);
    if (endAsked)
        exit(0);
}
