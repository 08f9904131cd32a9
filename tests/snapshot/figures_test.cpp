// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The figures of the tool's messages at the edges of their units: where a count gains a comma, a
// size in powers of 1024 its next figure or unit by rounding, and a duration its next unit.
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

TEST(Figures, SizesKeepThreeFiguresInPowersOf1024RoundedTheWayAsked)
{
    const struct {
        unsigned long long bytes;
        bool roundUp;
        const char *text;
    } rows[] = {
        { 1023, true, "1023 bytes" },          { 1024, false, "1.00 KiB" },
        { 1025, false, "1.00 KiB" },           { 1025, true, "1.01 KiB" },
        { 10239, false, "9.99 KiB" },          { 10239, true, "10.0 KiB" },
        { 102399, true, "100 KiB" },           { 1047552, false, "1023 KiB" },
        { 1047553, true, "1.00 MiB" },         { 1048576, false, "1.00 MiB" },
        { 1048577, true, "1.01 MiB" },         { 1048577, false, "1.00 MiB" },
        { 67108864, false, "64.0 MiB" },       { 52953088, true, "50.5 MiB" },
        { 8796093022208ull, true, "8.00 TiB" }, { ULLONG_MAX, true, "16.0 EiB" },
        { ULLONG_MAX, false, "15.9 EiB" },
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
