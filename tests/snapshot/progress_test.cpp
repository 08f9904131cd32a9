// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// quillmere-snapshot's progress line. On a terminal (a pseudo-terminal that the test holds, as a
// terminal window does) it shows during a run of more than a second, fits the terminal's width,
// and is gone when the run ends, by success, by failure or by Ctrl-C, with the usual message on
// a line of its own; with --quiet, on a terminal whose TERM is unset, empty or dumb, or on a
// pipe, nothing at all is written.
#include <errno.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>

#include <gtest/gtest.h>

#include "snapshot_fixture.h"
#include "tests/case_name.h"

namespace {

// Exit status of the tool when drawing or writing failed.
const int failedStatus = 1;

// The terminal's width, columns: narrower than the longer progress lines, which must be cut.
const unsigned short terminalColumns = 50;

// How long the test reads the terminal before it gives up, seconds: generous, for a loaded
// two-core machine.
const double readLimit = 120.0;

// The lines that a terminal shows after text, trailing blanks and blank lines at the end left
// out. It knows the carriage return, the newline and ESC [ K (erase to the end of the line); any
// other byte shows where the cursor stands.
std::vector<std::string> screenOf(const std::string &text)
{
    std::vector<std::string> lines(1);
    size_t column = 0;
    for (size_t at = 0; at < text.size(); ++at) {
        std::string &line = lines.back();
        if (text[at] == '\r') {
            column = 0;
        } else if (text[at] == '\n') {
            lines.emplace_back();
            column = 0;
        } else if (text.compare(at, 3, "\x1b[K") == 0) {
            line.resize(std::min(line.size(), column));
            at += 2;
        } else {
            if (line.size() <= column)
                line.resize(column + 1, ' ');
            line[column++] = text[at];
        }
    }
    for (std::string &line : lines)
        line.erase(line.find_last_not_of(' ') + 1);
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

// The widest of the progress lines drawn in text, each of which follows a carriage return and
// holds marker.
size_t widestProgress(const std::string &text, const std::string &marker)
{
    size_t widest = 0;
    for (size_t start = text.find('\r'); start != std::string::npos; start = text.find('\r', start + 1)) {
        const size_t end = std::min(text.find('\r', start + 1), text.find('\x1b', start + 1));
        const std::string line = text.substr(start + 1, end == std::string::npos ? end : end - start - 1);
        if (line.find(marker) != std::string::npos)
            widest = std::max(widest, line.size());
    }
    return widest;
}

struct TerminalCase {
    const char *name;
    std::vector<std::string> arguments;
    long fileSizeLimit;                // bytes a written file may hold, 0 for no limit
    bool interrupt;                    // Ctrl-C typed once the progress line shows
    int status;                        // the exit status; -1 when a signal must end the tool
    const char *progress;              // in the progress line; "" when none may show
    std::vector<std::string> screen;   // what the terminal shows at the end
    std::vector<std::string> written;  // the work folder's content at the end
    std::vector<std::string> settings = { "TERM=xterm" };  // for env: the terminal's type, or
                                                            // "-u", "TERM" for none
};

class SnapshotTerminal : public Snapshot, public ::testing::WithParamInterface<TerminalCase> {
protected:
    void TearDown() override
    {
        if (master >= 0)
            close(master);
        Snapshot::TearDown();
    }

    // Runs the tool on a new pseudo-terminal and reads all it writes there into *shown; types
    // Ctrl-C once the progress line shows, if the case says so.
    ToolRun runOnTerminal(const TerminalCase &c, std::string *shown)
    {
        int slave = -1;
        winsize size = {};
        size.ws_row = 24;
        size.ws_col = terminalColumns;
        if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
            ADD_FAILURE() << "openpty: " << strerror(errno);
            return ToolRun{ -1, 0, "", "" };
        }
        ChildProcess started = startTool(c.arguments, work, c.fileSizeLimit, c.settings, slave);
        close(slave);
        bool typed = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(readLimit);
        // Once the tool has ended and closed the terminal, reading it fails with EIO.
        for (;;) {
            pollfd ready = { master, POLLIN, 0 };
            if (poll(&ready, 1, 100) > 0) {
                char bytes[4096];
                const ssize_t length = read(master, bytes, sizeof bytes);
                if (length <= 0)
                    break;
                shown->append(bytes, (size_t)length);
            }
            if (c.interrupt && !typed && shown->find(c.progress) != std::string::npos)
                typed = write(master, "\x03", 1) == 1;
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the terminal stayed open for longer than " << readLimit << " s";
                break;
            }
        }
        EXPECT_EQ(typed, c.interrupt) << "Ctrl-C typed";
        return finishTool(&started);
    }

    // The test's end of the pseudo-terminal, or -1.
    int master = -1;
};

TEST_P(SnapshotTerminal, ShowsTheProgressLineAndLeavesNoneBehind)
{
    const TerminalCase &c = GetParam();
    std::string shown;
    const ToolRun result = runOnTerminal(c, &shown);

    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.signal, c.interrupt ? SIGINT : 0);
    if (*c.progress)
        EXPECT_NE(shown.find(c.progress), std::string::npos) << shown;
    else
        EXPECT_EQ(shown, "");
    EXPECT_EQ(screenOf(shown), c.screen) << shown;
    EXPECT_LT(widestProgress(shown, c.progress), terminalColumns) << "a line would wrap: " << shown;
    EXPECT_EQ(listing(work), c.written);
}

// Six bounces at 640x480 take some seconds as a GIF, long enough for the line to show several
// times; 5 MB of them is about two thirds. Frames of 8x8 go on until Ctrl-C.
INSTANTIATE_TEST_SUITE_P(
    Runs, SnapshotTerminal,
    ::testing::Values(
        TerminalCase{ "longAnimation", { "-a", "-s", "640x480", "-f", "0-623", "-o", "long.gif" }, 0, false, 0,
                      " of 624 frames (", {}, { "long.gif" } },
        TerminalCase{ "quiet", { "--quiet", "-a", "-s", "640x480", "-f", "0-623", "-o", "long.gif" }, 0, false, 0,
                      "", {}, { "long.gif" } },
        TerminalCase{ "dumbTerminal", { "-a", "-s", "640x480", "-f", "0-623", "-o", "long.gif" }, 0, false, 0, "", {},
                      { "long.gif" }, { "TERM=dumb" } },
        TerminalCase{ "emptyTerm", { "-a", "-s", "640x480", "-f", "0-623", "-o", "long.gif" }, 0, false, 0, "", {},
                      { "long.gif" }, { "TERM=" } },
        TerminalCase{ "noTerm", { "-a", "-s", "640x480", "-f", "0-623", "-o", "long.gif" }, 0, false, 0, "", {},
                      { "long.gif" }, { "-u", "TERM" } },
        TerminalCase{ "writeFails", { "-a", "-s", "640x480", "-f", "0-623", "-o", "long.gif" }, 5000000, false,
                      failedStatus, " of 624 frames (", { "quillmere-snapshot: cannot write \"long.gif\": File too large" },
                      {} },
        TerminalCase{ "ctrlC", { "-s", "8x8", "-f", "0-100000" }, 0, true, -1, " of 100,001 frames (",
                      { "quillmere-snapshot: stopped: Interrupt" }, {} }),
    CaseName());

TEST_F(Snapshot, ProgressIsSilentOnAPipe)
{
    // The tool's standard error and output both into a pipe, to cat, whose output the test keeps.
    ChildOptions options;
    options.folder = work;
    ChildProcess started;
    std::string error;
    ASSERT_TRUE(startChild({ "sh", "-c", "\"$0\" \"$@\" 2>&1 | cat", SNAPSHOT_TOOL, "-a", "-s", "640x480", "-f",
                             "0-623", "-o", "long.gif" },
                           options, &started, &error))
        << error;

    const ToolRun result = finishTool(&started);

    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(listing(work), std::vector<std::string>{ "long.gif" });
}

}  // namespace
