// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// Waiting for a condition with a deadline, looking again every few milliseconds: the tests
// never sleep for a fixed time, so they run as fast as the machine allows.
#ifndef QUILLMERE_WAIT_UNTIL_H
#define QUILLMERE_WAIT_UNTIL_H

#include <chrono>
#include <thread>

// Whether condition() comes true within seconds.
template <typename Condition>
bool waitUntil(double seconds, Condition condition)
{
    // Pause between two looks at a condition that does not hold yet.
    const std::chrono::milliseconds pollInterval(10);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(pollInterval);
    }
    return true;
}

#endif
