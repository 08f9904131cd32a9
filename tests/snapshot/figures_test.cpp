// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The figures of the tool's messages at the edges of their units: where a count gains a comma, a
// size its next unit by rounding, and a duration its next unit.
#include <limits.h>

#include <gtest/gtest.h>

#include "snapshot/figures.h"

namespace {

TEST(Figures, CountsGroupTheirThousands)
{
    const struct {
        unsigned long long count;
        const char *text;
    } rows[] = { { 0, "0" }, { 999, "999" }, { 1000, "1,000" }, { 2147483648ull, "2,147,483,648" } };
    for (const auto &row : rows)
        EXPECT_EQ(countText(row.count), row.text) << row.count;
}

TEST(Figures, SizesKeepThreeFiguresRoundedTheWayAsked)
{
    const struct {
        unsigned long long bytes;
        bool roundUp;
        const char *text;
    } rows[] = {
        { 999, true, "999 bytes" },           { 1000, false, "1.00 kB" },
        { 1048576, false, "1.04 MB" },        { 1048576, true, "1.05 MB" },
        { 999001, false, "999 kB" },          { 999001, true, "1.00 MB" },
        { 60000000, true, "60.0 MB" },        { 502000000000001ull, true, "503 TB" },
        { ULLONG_MAX, true, "18.5 EB" },
    };
    for (const auto &row : rows)
        EXPECT_EQ(sizeText(row.bytes, row.roundUp), row.text) << row.bytes << (row.roundUp ? " up" : " down");
}

TEST(Figures, DurationsShowTheirTwoLargestUnits)
{
    const struct {
        double seconds;
        const char *text;
    } rows[] = { { 0.4, "0 s" },          { 59.4, "59 s" },       { 59.6, "1 min 00 s" }, { 3599.6, "1 h 00 min" },
                 { 86399, "23 h 59 min" }, { 86400, "1 day 0 h" }, { 4294967.0, "49 days 17 h" } };
    for (const auto &row : rows)
        EXPECT_EQ(durationText(row.seconds), row.text) << row.seconds;
}

}  // namespace
