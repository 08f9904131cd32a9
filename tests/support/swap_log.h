// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The file that the swap counter (tests/support/swap_count.cpp), preloaded into a GLX program, writes as
// the program ends: "swaps firstSwapNs lastSwapNs" on one line.
#ifndef QUILLMERE_SWAP_LOG_H
#define QUILLMERE_SWAP_LOG_H

#include <string>

// The counter's figures: calls to glXSwapBuffers, and the monotonic clock at the first and the
// last of them, nanoseconds.
struct SwapLog {
    long swaps = 0;
    long long firstSwapNs = 0;
    long long lastSwapNs = 0;
};

// Reads the log at path; false if there is none or it is not one.
bool readSwapLog(const std::string &path, SwapLog *log);

// An empty file made for the counter to write, its path; empty if none could be made.
std::string makeSwapLogFile();

#endif
