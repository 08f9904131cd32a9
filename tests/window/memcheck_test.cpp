// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The windowed program under Valgrind's memcheck on a virtual X server of its own: a few hundred
// frames, then the up key. Memcheck must find no invalid read or write, no use of an
// uninitialised value and no block definitely lost, but for what tests/valgrind/memcheck.supp
// lists of the GL driver's and the dynamic loader's own. The frames are counted from outside
// the program, by the benchmarks' glXSwapBuffers counter preloaded into it.
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

// The window tests' session and waits first: they include GoogleTest before Xlib, whose macros
// None and Bool would break names of GoogleTest's own.
#include "running_program.h"

#include "tests/support/child_process.h"
#include "tests/support/swap_log.h"

namespace {

// Frames the program must have drawn before the up key; a lower bound while it runs (pictures
// seen to change), exact at its end (the swap counter's figure).
const long leastFrames = 300;

// Deadlines, seconds, for a loaded two-core machine: memcheck takes tens of seconds to start
// the program and draws a frame in tens of milliseconds. The frames have one deadline each and
// one for all of them.
const double showTimeout = 300.0;
const double frameTimeout = 60.0;
const double framesTimeout = 600.0;
const double endTimeout = 300.0;

// memcheck's exit status when it found an error.
const int memcheckFailed = 99;

// The swap counter's log file, made empty for the test and removed after it.
struct SwapLogFile {
    ~SwapLogFile() { unlink(path.c_str()); }
    std::string path = makeSwapLogFile();
};

// The line of memcheck's output that starts with `prefix` (after its "==pid== "), or "".
std::string summaryLine(const std::string &output, const std::string &prefix)
{
    const size_t at = output.find("== " + prefix);
    if (at == std::string::npos)
        return "";
    const size_t start = at + 3;
    return output.substr(start, output.find('\n', start) - start);
}

class Memcheck : public XSession {};

TEST_F(Memcheck, FramesEndedByTheUpKeyLeaveNoErrors)
{
    SwapLogFile swapLog;
    ASSERT_FALSE(swapLog.path.empty()) << "cannot make a file for the swap counter";
    ChildProcess program;
    std::string error;
    ASSERT_TRUE(startChild({ "env", "LD_PRELOAD=" QUILLMERE_SWAP_COUNTER,
                             "QUILLMERE_SWAP_LOG=" + swapLog.path, QUILLMERE_VALGRIND,
                             "--error-exitcode=" + std::to_string(memcheckFailed),
                             "--leak-check=full", "--show-leak-kinds=definite",
                             "--errors-for-leak-kinds=definite", "--keep-debuginfo=yes",
                             "--num-callers=40",
                             "--suppressions=" QUILLMERE_MEMCHECK_SUPPRESSIONS,
                             QUILLMERE_PROGRAM, "-display", server.display },
                           {}, &program, &error))
        << error;

    Window window = None;
    ASSERT_TRUE(showsWindow(display, windowTitle, &program, showTimeout, &window));
    // Every picture that differs from the one before is a frame at least.
    const auto framesStart = std::chrono::steady_clock::now();
    ASSERT_TRUE(picturesChange(display, window, &program, leastFrames + 1, frameTimeout));
    const std::chrono::duration<double> framesTaken =
        std::chrono::steady_clock::now() - framesStart;
    ASSERT_LE(framesTaken.count(), framesTimeout)
        << "the frames took longer than " << framesTimeout << " s";

    // With no window manager nothing gives the window the keyboard focus; the test does.
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    ASSERT_TRUE(tapsUpKey(display));
    const bool ended = waitForEnd(&program, endTimeout);
    const std::string output = childOutput(program);
    stopChild(&program);

    ASSERT_TRUE(ended) << "still running " << endTimeout << " s after the up key";
    EXPECT_TRUE(WIFEXITED(program.status) && WEXITSTATUS(program.status) == 0)
        << "the program under memcheck " << describeEnd(program) << ":\n" << output;
    SwapLog swaps;
    EXPECT_TRUE(readSwapLog(swapLog.path, &swaps)) << "the swap counter wrote no log";
    EXPECT_GE(swaps.swaps, leastFrames) << "frames drawn, as the swap counter logged them";

    const std::string errors = summaryLine(output, "ERROR SUMMARY:");
    const std::string lost = summaryLine(output, "   definitely lost:");
    EXPECT_EQ(errors.rfind("ERROR SUMMARY: 0 errors", 0), 0u) << output;
    printf("frames: %ld\n%s\n%s\n%s\n", swaps.swaps, errors.c_str(), lost.c_str(),
           summaryLine(output, "        suppressed:").c_str());
}

}  // namespace
