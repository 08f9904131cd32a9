// The windowed program under Valgrind's memcheck on a virtual X server of its own: a few hundred
// frames, then the up key. Memcheck must find no invalid read or write, no use of an
// uninitialised value and no block definitely lost, but for what tests/valgrind/memcheck.supp
// lists of the GL driver's and the dynamic loader's own. The frames are counted from outside
// the program, by the benchmarks' glXSwapBuffers counter preloaded into it.
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "../window/x_session.h"

#include <X11/keysym.h>

#include "../window/child_process.h"
#include "../window/wait_until.h"

namespace {

// Frames the program must have drawn before the up key; a lower bound while it runs (pictures
// seen to change), exact at its end (the swap counter's figure).
const long leastFrames = 300;

// Deadlines, seconds, for a loaded two-core machine: memcheck takes tens of seconds to start
// the program and draws a frame in tens of milliseconds.
const double showTimeout = 300.0;
const double framesTimeout = 600.0;
const double endTimeout = 300.0;

// memcheck's exit status when it found an error.
const int memcheckFailed = 99;


// A temporary file's path, made empty now and removed when the test ends.
struct TemporaryFile {
    TemporaryFile()
    {
        path = (std::filesystem::temp_directory_path() / "quillmere-swaps-XXXXXX").string();
        const int fd = mkstemp(path.data());
        if (fd >= 0)
            close(fd);
    }
    ~TemporaryFile() { unlink(path.c_str()); }
    std::string path;
};

// The count that the swap counter wrote at the program's end, or -1.
long swapsLogged(const std::string &path)
{
    FILE *log = fopen(path.c_str(), "r");
    long swaps = -1;
    long long first = 0;
    long long last = 0;
    if (log) {
        if (fscanf(log, "%ld %lld %lld", &swaps, &first, &last) != 3)
            swaps = -1;
        fclose(log);
    }
    return swaps;
}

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
    TemporaryFile swapLog;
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
                           -1, &program, &error))
        << error;

    Window window = None;
    const bool shown = waitUntil(showTimeout, [&] {
        window = findTopLevel(display, windowTitle);
        return hasEnded(&program) || (window != None && isViewable(display, window));
    });
    ASSERT_FALSE(hasEnded(&program)) << "the program " << describeEnd(program)
                                     << " before showing its window:\n"
                                     << childOutput(program);
    ASSERT_TRUE(shown) << "no window within " << showTimeout << " s:\n" << childOutput(program);

    // Every picture that differs from the one before is a frame at least.
    long changes = 0;
    Picture last;
    const bool enough = waitUntil(framesTimeout, [&] {
        Picture next;
        if (hasEnded(&program) || !readPicture(display, window, &next))
            return hasEnded(&program);
        if (next.rgb != last.rgb)
            ++changes;
        last = std::move(next);
        return changes > leastFrames;
    });
    ASSERT_FALSE(hasEnded(&program)) << "the program " << describeEnd(program) << ":\n"
                                     << childOutput(program);
    ASSERT_TRUE(enough) << "only " << changes << " frames seen in " << framesTimeout << " s";

    // With no window manager nothing gives the window the keyboard focus; the test does.
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    ASSERT_TRUE(tapKey(display, XK_Up)) << "the keyboard has no up key";
    const bool ended = waitForEnd(&program, endTimeout);
    const std::string output = childOutput(program);
    stopChild(&program);

    ASSERT_TRUE(ended) << "still running " << endTimeout << " s after the up key";
    EXPECT_TRUE(WIFEXITED(program.status) && WEXITSTATUS(program.status) == 0)
        << "the program under memcheck " << describeEnd(program) << ":\n" << output;
    const long swaps = swapsLogged(swapLog.path);
    EXPECT_GE(swaps, leastFrames) << "frames drawn, as the swap counter logged them";

    const std::string errors = summaryLine(output, "ERROR SUMMARY:");
    const std::string lost = summaryLine(output, "   definitely lost:");
    EXPECT_EQ(errors.rfind("ERROR SUMMARY: 0 errors", 0), 0u) << output;
    printf("frames: %ld\n%s\n%s\n%s\n", swaps, errors.c_str(), lost.c_str(),
           summaryLine(output, "        suppressed:").c_str());
}

}  // namespace
