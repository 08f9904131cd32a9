// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The windowed demo against the least GLUT program (clear and swap) in the X server of DISPLAY:
// each started in turn, interleaved, with the swap counter preloaded, ended with SIGTERM after a
// fixed time. Per size it prints, as Markdown tables, the medians of frames per second, start-up
// to first frame (from the fork that starts the process to its first glXSwapBuffers) and peak
// resident memory (the process's maximum RSS), with the demo's figure over the least one's.
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/swap_log.h"

// How long a process gets to end after SIGTERM before it is killed and the run fails, seconds.
static const double endTimeout = 30.0;

// One run of one program.
struct Run {
    double framesPerSecond;
    double startUpMs;
    double peakMiB;
};

// The monotonic clock in nanoseconds, as the preloaded swap counter reads it.
static long long nowNs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

// Starts the program at the given size with the counter preloaded, lets it run for the given
// seconds, ends it and reads its figures. Returns false, saying why, if any step fails.
static bool runOnce(const char *program, const char *size, const char *preload, double seconds,
                    Run *run)
{
    const std::string logPath = makeSwapLogFile();
    if (logPath.empty()) {
        fprintf(stderr, "window_bench: cannot make a file for the swap counter\n");
        return false;
    }

    const long long startNs = nowNs();
    ChildProcess child;
    std::string error;
    if (!startChild({ "env", std::string("LD_PRELOAD=") + preload, "QUILLMERE_SWAP_LOG=" + logPath,
                      program, "-geometry", size },
                    {}, &child, &error)) {
        fprintf(stderr, "window_bench: %s\n", error.c_str());
        unlink(logPath.c_str());
        return false;
    }
    const bool endedEarly = waitForEnd(&child, seconds);
    bool ended = endedEarly;
    if (!endedEarly) {
        kill(child.pid, SIGTERM);
        ended = waitForEnd(&child, endTimeout);
    }
    const std::string output = childOutput(child);
    stopChild(&child);

    SwapLog log;
    const bool read = readSwapLog(logPath, &log);
    unlink(logPath.c_str());
    if (endedEarly || !ended || !WIFEXITED(child.status) || WEXITSTATUS(child.status) != 0 ||
        !read || log.swaps < 2) {
        fprintf(stderr, "window_bench: no figures from %s: %s (%s, %ld swaps):\n%s", program,
                endedEarly ? "it ended before it was asked to" : !ended ? "killed, it did not end on SIGTERM" : "no count",
                describeEnd(child).c_str(), log.swaps, output.c_str());
        return false;
    }
    run->framesPerSecond = (double)(log.swaps - 1) * 1e9 / (double)(log.lastSwapNs - log.firstSwapNs);
    run->startUpMs = (double)(log.firstSwapNs - startNs) / 1e6;
    run->peakMiB = (double)child.usage.ru_maxrss / 1024.0;
    return true;
}

// The median of the given values.
static double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// The median of one figure over a program's runs.
static double medianOf(const std::vector<Run> &runs, double Run::*figure)
{
    std::vector<double> values;
    for (const Run &run : runs)
        values.push_back(run.*figure);
    return median(values);
}

int main(int argc, char **argv)
{
    if (argc < 7) {
        fprintf(stderr, "usage: %s SECONDS RUNS PRELOAD PROGRAM LEAST WIDTHxHEIGHT...\n", argv[0]);
        return 2;
    }
    const double seconds = atof(argv[1]);
    const int runs = atoi(argv[2]);
    const char *preload = argv[3];
    const char *program = argv[4];
    const char *least = argv[5];
    if (seconds <= 0.0 || runs <= 0 || !getenv("DISPLAY")) {
        fprintf(stderr, "window_bench: needs a positive time and run count, and DISPLAY set\n");
        return 2;
    }

    std::vector<std::string> rates;
    std::vector<std::string> costs;
    for (int arg = 6; arg < argc; ++arg) {
        std::vector<Run> programRuns(runs);
        std::vector<Run> leastRuns(runs);
        for (int i = 0; i < runs; ++i) {
            if (!runOnce(least, argv[arg], preload, seconds, &leastRuns[i]) ||
                !runOnce(program, argv[arg], preload, seconds, &programRuns[i]))
                return 1;
            fprintf(stderr, "window_bench: %s run %d: least %.0f fps, demo %.0f fps\n", argv[arg], i + 1,
                    leastRuns[i].framesPerSecond, programRuns[i].framesPerSecond);
        }
        const double leastFps = medianOf(leastRuns, &Run::framesPerSecond);
        const double programFps = medianOf(programRuns, &Run::framesPerSecond);
        const double leastStart = medianOf(leastRuns, &Run::startUpMs);
        const double programStart = medianOf(programRuns, &Run::startUpMs);
        const double leastPeak = medianOf(leastRuns, &Run::peakMiB);
        const double programPeak = medianOf(programRuns, &Run::peakMiB);
        char row[256];
        snprintf(row, sizeof row, "| %s | %.0f | %.0f | %.3f |", argv[arg], leastFps, programFps,
                 programFps / leastFps);
        rates.push_back(row);
        snprintf(row, sizeof row, "| %s | %.1f | %.1f | %.2f | %.1f | %.1f | %.2f |", argv[arg], leastStart,
                 programStart, programStart / leastStart, leastPeak, programPeak, programPeak / leastPeak);
        costs.push_back(row);
    }
    printf("Medians of %d interleaved runs of %g s each; \"least\" is the program that only clears and swaps.\n\n",
           runs, seconds);
    printf("| size | least (fps) | demo (fps) | demo / least |\n|---|---|---|---|\n");
    for (const std::string &row : rates)
        printf("%s\n", row.c_str());
    printf("\n| size | start-up, least (ms) | start-up, demo (ms) | demo / least "
           "| peak RSS, least (MiB) | peak RSS, demo (MiB) | demo / least |\n|---|---|---|---|---|---|---|\n");
    for (const std::string &row : costs)
        printf("%s\n", row.c_str());
    return 0;
}
