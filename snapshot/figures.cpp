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
    // The size in 1024ths of its unit, below 2^20, and whether bytes below that were left out, so
    // that the figures come from products far within 64 bits, without a wider type.
    const unsigned long long step = power / unitStep;
    const unsigned long long parts = bytes / step;
    const bool leftOut = bytes % step != 0;
    // The size in hundredths, tenths or whole units, the first that keeps it under four figures
    // once rounded.
    for (int decimals = mostDecimals;; --decimals) {
        unsigned long long scale = 1;
        for (int i = 0; i < decimals; ++i)
            scale *= 10;
        const unsigned long long scaled = parts * scale;
        unsigned long long figures = scaled / unitStep;
        if (roundUp && (scaled % unitStep != 0 || leftOut))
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
