// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// Frames per second of the program's frame against the least frame the driver can draw (a clear
// and a finish), at the device's screen size and two larger ones, in one offscreen OpenGL ES 1.1
// context. Google Benchmark's own report goes to standard error; the comparison, as a Markdown
// table, to standard output.
#include <benchmark/benchmark.h>

#include <stdio.h>

#include <iostream>
#include <map>
#include <string>

#include "bench/frame_host.h"
#include "offscreen/offscreen.h"

// The sizes compared, width x height in pixels; the device's portrait screen first.
static const int sizes[][2] = { { 240, 320 }, { 480, 640 }, { 1024, 768 } };

// Frames drawn at a new size before the timing starts, so that the driver has built its code
// for every state the frame uses.
static const int warmUpFrames = 10;

// Real seconds per frame of each benchmark that ran, by benchmark name and size: the median
// when the run was repeated.
static std::map<std::string, double> secondsPerFrame;

// The coefficient of variation of the repeated runs' times (a fraction), by the same key.
static std::map<std::string, double> spread;

// Whether any benchmark reported an error.
static bool anyError = false;

// Prints each run and keeps its real time per frame (the median of repeated runs, or the one
// run) and the repeated runs' spread.
class FrameReporter : public benchmark::ConsoleReporter {
public:
    FrameReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            anyError = anyError || run.error_occurred;
            if (run.error_occurred)
                continue;
            const std::string key = run.run_name.function_name + "/" + run.run_name.args;
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            const bool aggregate = run.run_type == Run::RT_Aggregate;
            if (single || (aggregate && run.aggregate_name == "median"))
                secondsPerFrame[key] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            // A percentage aggregate keeps its value, unscaled, as the accumulated time.
            if (aggregate && run.aggregate_name == "cv")
                spread[key] = run.real_accumulated_time;
        }
    }
};

// The key under which a benchmark's figure is kept: its name, then width/height as its arguments.
static std::string figureKey(const char *name, int width, int height)
{
    return std::string(name) + "/" + std::to_string(width) + "/" + std::to_string(height);
}

// Sizes the pbuffer and the view to the benchmark's arguments and runs the warm-up frames.
static bool prepare(benchmark::State &state, void (*frame)())
{
    std::string error;
    if (!resizeScene((int)state.range(0), (int)state.range(1), &error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    for (int i = 0; i < warmUpFrames; ++i)
        frame();
    return true;
}

// One display and idle of the program per iteration, finished.
static void benchProgramFrame(benchmark::State &state)
{
    if (!prepare(state, programFrame))
        return;
    for (auto _ : state)
        programFrame();
}

// One clear of colour, depth and stencil per iteration, finished.
static void benchClearFrame(benchmark::State &state)
{
    if (!prepare(state, clearFrame))
        return;
    for (auto _ : state)
        clearFrame();
}

// The spread of a figure's repeated runs as a percentage, or a dash for a single run.
static std::string spreadOf(const std::string &key)
{
    const auto found = spread.find(key);
    return found == spread.end() ? "-" : std::to_string((int)(found->second * 100.0 + 0.5)) + "%";
}

// Prints frames per second of both frames at each size that ran, the program's share of the
// least frame's rate, and how far the repeated runs spread.
static bool printComparison()
{
    printf("Driver: %s\n\n", driverDescription().c_str());
    printf("| size | least frame (fps) | program's frame (fps) | program / least | spread (cv), least, program |\n");
    printf("|---|---|---|---|---|\n");
    bool printed = false;
    for (const auto &size : sizes) {
        const std::string leastKey = figureKey("clear", size[0], size[1]);
        const std::string programKey = figureKey("frame", size[0], size[1]);
        const auto least = secondsPerFrame.find(leastKey);
        const auto program = secondsPerFrame.find(programKey);
        if (least == secondsPerFrame.end() || program == secondsPerFrame.end())
            continue;
        const double leastFps = 1.0 / least->second;
        const double programFps = 1.0 / program->second;
        printf("| %dx%d | %.0f | %.0f | %.3f | %s, %s |\n", size[0], size[1], leastFps, programFps,
               programFps / leastFps, spreadOf(leastKey).c_str(), spreadOf(programKey).c_str());
        printed = true;
    }
    return printed;
}

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    std::string error;
    if (!openScene(sizes[0][0], sizes[0][1], &error)) {
        fprintf(stderr, "frame_bench: %s\n", error.c_str());
        return 1;
    }
    // Both frames at one size in turn, so that a drift of the machine touches both alike.
    for (const auto &size : sizes) {
        benchmark::RegisterBenchmark("clear", benchClearFrame)
            ->Args({ size[0], size[1] })->UseRealTime()->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("frame", benchProgramFrame)
            ->Args({ size[0], size[1] })->UseRealTime()->Unit(benchmark::kMicrosecond);
    }
    FrameReporter reporter;
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const bool printed = printComparison();
    offscreenClose();
    if (!printed)
        fprintf(stderr, "frame_bench: no size had both frames measured\n");
    return printed && !anyError ? 0 : 1;
}
