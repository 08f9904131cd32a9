// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// Counts, sizes and durations as text.
#include "snapshot/figures.h"

#include <math.h>
#include <stdio.h>

#include <cstddef>

// The step between two units of size, and the units from the first above bytes.
static const unsigned long long unitStep = 1000;
static const char *const sizeUnits[] = { "kB", "MB", "GB", "TB", "PB", "EB" };

// Seconds in a minute, an hour and a day.
static const long long minute = 60;
static const long long hour = 60 * minute;
static const long long day = 24 * hour;

std::string countText(unsigned long long count)
{
    std::string digits = std::to_string(count);
    for (size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, ",");
    return digits;
}

std::string sizeText(unsigned long long bytes, bool roundUp)
{
    if (bytes < unitStep)
        return std::to_string(bytes) + " bytes";
    // bytes as three figures times 10^shift, rounded at the third figure.
    int shift = 0;
    unsigned long long power = 1;
    while (bytes / power >= unitStep) {
        power *= 10;
        ++shift;
    }
    unsigned long long figures = bytes / power;
    if (roundUp && bytes % power != 0)
        ++figures;
    if (figures == unitStep) {
        figures /= 10;
        ++shift;
    }
    // The largest unit that the size is at least 1 of, and the figures after its point.
    const int unit = (shift + 2) / 3;
    const size_t decimals = (size_t)(3 * unit - shift);
    std::string text = std::to_string(figures);
    if (decimals > 0)
        text.insert(text.size() - decimals, ".");
    return text + " " + sizeUnits[unit - 1];
}

std::string durationText(double seconds)
{
    const long long whole = llround(seconds);
    char text[48];
    if (whole < minute)
        snprintf(text, sizeof text, "%lld s", whole);
    else if (whole < hour)
        snprintf(text, sizeof text, "%lld min %02lld s", whole / minute, whole % minute);
    else if (whole < day)
        snprintf(text, sizeof text, "%lld h %02lld min", whole / hour, whole % hour / minute);
    else
        snprintf(text, sizeof text, "%lld %s %lld h", whole / day, whole < 2 * day ? "day" : "days",
                 whole % day / hour);
    return text;
}
