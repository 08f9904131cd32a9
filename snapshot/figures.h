// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// Figures as a person reads them in the tool's messages: counts, sizes and durations.
#ifndef QUILLMERE_SNAPSHOT_FIGURES_H
#define QUILLMERE_SNAPSHOT_FIGURES_H

#include <string>

// A count with its thousands apart: "2,147,483,648".
std::string countText(unsigned long long count);

// A number of bytes to three figures, in the units of powers of 1024 that df -h shows ("980 bytes",
// "5.52 KiB", "64.0 MiB", "1010 KiB"); rounded up, or down when roundUp is false.
std::string sizeText(unsigned long long bytes, bool roundUp);

// A duration in its two largest units, whole: "45 s", "3 min 05 s", "2 h 10 min", "51 days 3 h".
std::string durationText(double seconds);

#endif
