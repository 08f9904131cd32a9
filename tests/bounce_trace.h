// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The cube's bounce traced over two periods and checked for its shape, in one place for the
// GoogleTest suite and for the plain program that checks it on other processors (tests/cross).
#ifndef QUILLMERE_BOUNCE_TRACE_H
#define QUILLMERE_BOUNCE_TRACE_H

#include <string>
#include <vector>

#include "arithmetic_rows.h"
#include "float_bits.h"
#include "scene/scene.h"

namespace {

// The period that the scene's header replays from its motion, against the table's, at compile
// time on every processor that the trace is built for.
static_assert(bouncePeriod == bouncePeriodCalls, "the replayed bounce period is not the table's");

// Poses in a trace: the one it starts from and one after each idle call of two periods.
const int bounceTracePoses = 2 * bouncePeriodCalls + 1;

// The cube's height and direction at each pose of a trace.
struct BounceTrace {
    float heights[bounceTracePoses];
    bool directions[bounceTracePoses];
};

// Traces two periods from the current pose.
inline BounceTrace traceTwoPeriods()
{
    BounceTrace trace;
    for (int call = 0; call < bounceTracePoses; ++call) {
        if (call > 0)
            idle();
        trace.heights[call] = cubeHeight;
        trace.directions[call] = rising;
    }
    return trace;
}

// Where a trace from the initial pose breaks the bounce's shape, one line each: the second period
// repeats the first bit for bit; from the top, the way down to 1.02, two calls before the bottom,
// retraces the way up bit for bit; the top is the highest pose and the bottom the lowest.
inline std::vector<std::string> bounceFaults(const BounceTrace &trace)
{
    std::vector<std::string> faults;
    const auto fault = [&faults](const char *what, int call) {
        faults.push_back(std::string(what) + " at call " + std::to_string(call));
    };
    for (int call = 1; call <= bouncePeriodCalls; ++call) {
        if (bitsOf(trace.heights[call + bouncePeriodCalls]) != bitsOf(trace.heights[call]))
            fault("the height differs from a period before", call + bouncePeriodCalls);
        if (trace.directions[call + bouncePeriodCalls] != trace.directions[call])
            fault("the direction differs from a period before", call + bouncePeriodCalls);
    }
    for (int k = 1; k < bounceTopCall; ++k)
        if (bitsOf(trace.heights[bounceTopCall + k]) != bitsOf(trace.heights[bounceTopCall - k]))
            fault("the way down differs from the way up", bounceTopCall + k);
    for (int call = 0; call < bounceTracePoses; ++call) {
        if (trace.heights[call] > trace.heights[bounceTopCall])
            fault("higher than the top", call);
        if (trace.heights[call] < trace.heights[bounceBottomCall])
            fault("lower than the bottom", call);
    }
    return faults;
}

}  // namespace

#endif
