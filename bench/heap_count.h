// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// Counts the heap calls that every thread of the process makes while counting is on, and tells
// the calls made by code in the executable from those made by the shared libraries (the GL
// driver). Linked into an executable, its malloc, calloc, realloc, free, memalign,
// posix_memalign and aligned_alloc take the place of the C library's and pass each call on.
#ifndef QUILLMERE_HEAP_COUNT_H
#define QUILLMERE_HEAP_COUNT_H

#include <map>
#include <string>

// What was counted between heapCountStart and heapCountStop.
struct HeapCounts {
    long calls;                           // every heap call, frees included
    long fromExecutable;                  // of those, made by code in the executable
    std::map<std::string, long> fromLibrary;  // the others, by the shared library that made them
    long unattributed;                    // calls beyond the record's room, not attributed
};

// Loads what taking a call's stack needs, so that no later count includes it.
void heapCountPrime();

// Zeroes the counts and starts counting.
void heapCountStart();

// Stops counting and attributes each recorded call to the code that made it.
HeapCounts heapCountStop();

#endif
