// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The heap calls of the process, counted and attributed by their caller's object file.
#include "bench/heap_count.h"

#include <dlfcn.h>
#include <errno.h>
#include <execinfo.h>
#include <malloc.h>
#include <stdlib.h>

#include <atomic>
#include <string>

// The C library's own allocator, under the names that it exports besides the public ones.
extern "C" void *__libc_malloc(size_t size);
extern "C" void *__libc_calloc(size_t count, size_t size);
extern "C" void *__libc_realloc(void *block, size_t size);
extern "C" void __libc_free(void *block);
extern "C" void *__libc_memalign(size_t alignment, size_t size);

// Stack frames kept per call: enough to climb out of the allocator and its wrappers.
static const int framesKept = 12;

// Calls whose stack is kept for attribution; later ones are counted only.
static const long recordsKept = 1L << 16;

// Frames of the stack that belong to the counting itself: record, then the hooked function.
static const int ownFrames = 2;

// Whether counting is on; calls made while it is off pass straight through.
static std::atomic<bool> counting(false);

// Calls counted since the start, and the stacks of the first recordsKept of them.
static std::atomic<long> calls(0);
static void *stacks[recordsKept][framesKept];
static int stackDepths[recordsKept];

// Whether this thread is already inside record, so that a heap call of the unwinder itself is
// counted but not unwound again.
static thread_local bool recording = false;

// Counts one call and keeps its stack while there is room.
__attribute__((noinline)) static void record()
{
    const long index = calls.fetch_add(1);
    if (index >= recordsKept || recording)
        return;
    recording = true;
    stackDepths[index] = backtrace(stacks[index], framesKept);
    recording = false;
}

// Whether a stack frame's object is the C or C++ runtime, whose allocation wrappers (strdup,
// operator new) only pass a call on for their caller.
static bool inRuntime(const Dl_info &info)
{
    const std::string file = info.dli_fname ? info.dli_fname : "";
    const std::string name = file.substr(file.rfind('/') + 1);
    return name.rfind("libc.so", 0) == 0 || name.rfind("libstdc++.so", 0) == 0;
}

extern "C" void *malloc(size_t size) noexcept
{
    if (counting.load(std::memory_order_relaxed))
        record();
    return __libc_malloc(size);
}

extern "C" void *calloc(size_t count, size_t size) noexcept
{
    if (counting.load(std::memory_order_relaxed))
        record();
    return __libc_calloc(count, size);
}

extern "C" void *realloc(void *block, size_t size) noexcept
{
    if (counting.load(std::memory_order_relaxed))
        record();
    return __libc_realloc(block, size);
}

extern "C" void free(void *block) noexcept
{
    if (counting.load(std::memory_order_relaxed))
        record();
    __libc_free(block);
}

extern "C" void *memalign(size_t alignment, size_t size) noexcept
{
    if (counting.load(std::memory_order_relaxed))
        record();
    return __libc_memalign(alignment, size);
}

extern "C" void *aligned_alloc(size_t alignment, size_t size) noexcept
{
    if (counting.load(std::memory_order_relaxed))
        record();
    return __libc_memalign(alignment, size);
}

extern "C" int posix_memalign(void **block, size_t alignment, size_t size) noexcept
{
    if (counting.load(std::memory_order_relaxed))
        record();
    // The alignment must be a power of two and a multiple of the size of a pointer.
    if (alignment % sizeof(void *) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void *aligned = __libc_memalign(alignment, size);
    if (!aligned)
        return ENOMEM;
    *block = aligned;
    return 0;
}

void heapCountPrime()
{
    void *frames[framesKept];
    backtrace(frames, framesKept);
    Dl_info info;
    dladdr((void *)&heapCountPrime, &info);
}

void heapCountStart()
{
    calls.store(0);
    counting.store(true);
}

HeapCounts heapCountStop()
{
    counting.store(false);
    HeapCounts counts = { calls.load(), 0, {}, 0 };
    Dl_info own;
    dladdr((void *)&heapCountStart, &own);
    const long kept = counts.calls < recordsKept ? counts.calls : recordsKept;
    counts.unattributed = counts.calls - kept;
    for (long i = 0; i < kept; ++i) {
        std::string library = "(unknown)";
        for (int frame = ownFrames; frame < stackDepths[i]; ++frame) {
            Dl_info info;
            // A return address points just past the call, which may be the end of its function.
            if (!dladdr((char *)stacks[i][frame] - 1, &info) || inRuntime(info))
                continue;
            library = info.dli_fbase == own.dli_fbase ? "" : info.dli_fname;
            break;
        }
        if (library.empty())
            ++counts.fromExecutable;
        else
            ++counts.fromLibrary[library];
    }
    return counts;
}
