// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The progress line's parts that do not need a terminal: when it is drawn (not in a run's first
// second, then a few times a second), what it says (the time left rounded up, so that "0 s"
// never shows while frames remain), how it is cut to the terminal's width (a line as wide as
// the terminal would wrap), and which terminals get it.
#include <gtest/gtest.h>

#include "snapshot/progress.h"

namespace {

TEST(ProgressLine, WaitsOutTheFirstSecondThenRedrawsAFewTimesASecond)
{
    const struct {
        double elapsed;
        double sinceDrawn;
        bool due;
    } rows[] = {
        { 0.3, 0.3, false }, { 0.99, 0.99, false }, { 1.0, 1.0, true },
        { 1.2, 0.2, false }, { 1.25, 0.25, true },  { 60.0, 0.1, false },
    };
    for (const auto &row : rows)
        EXPECT_EQ(progressDue(row.elapsed, row.sinceDrawn), row.due) << row.elapsed << " s, " << row.sinceDrawn
                                                                     << " s since the last";
}

TEST(ProgressLine, RoundsTheTimeLeftUp)
{
    const struct {
        long long done;
        long long total;
        double elapsed;
        const char *line;
    } rows[] = {
        { 1200, 10000, 2.5, "1,200 of 10,000 frames (12%), 480 a second, about 19 s left" },
        { 9, 10, 2.7, "9 of 10 frames (90%), 3.3 a second, about 1 s left" },
        { 10, 10, 2.0, "10 of 10 frames (100%), 5.0 a second, about 0 s left" },
    };
    for (const auto &row : rows)
        EXPECT_EQ(progressLine(row.done, row.total, row.elapsed, 0), row.line);
}

TEST(ProgressLine, LeavesTheTerminalsLastColumnFree)
{
    const std::string whole = progressLine(9, 10, 2.7, 0);
    const struct {
        size_t width;
        std::string line;
    } rows[] = {
        { whole.size() + 1, whole },
        { whole.size(), whole.substr(0, whole.size() - 1) },
        { 20, whole.substr(0, 19) },
    };
    for (const auto &row : rows)
        EXPECT_EQ(progressLine(9, 10, 2.7, row.width), row.line) << row.width << " columns";
}

TEST(ProgressLine, GoesOnlyToTerminalsThatCanEraseALine)
{
    const struct {
        const char *term;
        bool erases;
    } rows[] = { { nullptr, false }, { "", false }, { "dumb", false },
                 { "xterm-256color", true }, { "linux", true }, { "dumb-emacs-ansi", true } };
    for (const auto &row : rows)
        EXPECT_EQ(terminalErases(row.term), row.erases) << (row.term ? row.term : "unset");
}

}  // namespace
