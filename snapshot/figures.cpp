// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// Counts, sizes and durations as text.
#include "snapshot/figures.h"

#include <math.h>
#include <stdio.h>

#include <cstddef>
#include <string>

// The step between two units of size, as df -h counts them, and the units from the first above
// bytes.
static const unsigned long long unitStep = 1024;
static const char *const sizeUnits[] = { "KiB", "MiB", "GiB", "TiB", "PiB", "EiB" };

// The figures after the point that a size under 10 of its unit keeps, one fewer under 100 and
// none above; and the least count of four figures, which a size with a point never shows.
static const int mostDecimals = 2;
static const unsigned long long fourFigures = 1000;

// An unsigned integer of 128 bits, which holds the largest size times 100 (a GCC extension).
__extension__ typedef unsigned __int128 Wide;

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
    const int lastUnit = (int)(sizeof sizeUnits / sizeof *sizeUnits) - 1;
    // The largest unit that the size is at least 1 of: bytes / power is 1 to 1023.
    int unit = 0;
    unsigned long long power = unitStep;
    while (unit < lastUnit && bytes / power >= unitStep) {
        power *= unitStep;
        ++unit;
    }
    // The size in hundredths, tenths or whole units, the first that keeps it under four figures
    // once rounded.
    for (int decimals = mostDecimals;; --decimals) {
        unsigned long long scale = 1;
        for (int i = 0; i < decimals; ++i)
            scale *= 10;
        const Wide scaled = (Wide)bytes * scale;
        unsigned long long figures = (unsigned long long)(scaled / power);
        if (roundUp && scaled % power != 0)
            ++figures;
        if (decimals > 0 && figures >= fourFigures)
            continue;
        // Rounded up to a whole next unit: 1023.5 KiB is 1.00 MiB.
        if (figures == unitStep && unit < lastUnit)
            return "1.00 " + std::string(sizeUnits[unit + 1]);
        std::string text = std::to_string(figures);
        if (decimals > 0)
            text.insert(text.size() - (size_t)decimals, ".");
        return text + " " + sizeUnits[unit];
    }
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
