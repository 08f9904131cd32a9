// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib
//
// Fuzz target: one frame list, the value of --frames, against the frames it names by the rules
// that --help gives: numbers N or ranges FIRST-LAST, separated by commas, from 0 to INT_MAX.
// Beside every promise of a command line (command_line_checks.h), the list is taken exactly
// when it keeps those rules, and then the frames drawn are the frames it names. An input is the
// list's text as it is; one with a NUL byte, which no argument can hold, is passed over.
#include <limits.h>
#include <stddef.h>
#include <stdint.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/fuzz/command_line_checks.h"

// Frames from 0 to this one are compared one by one with those the list names.
static const int comparedFrames = 512;

// One item of a list, first to last, both included.
struct ListedFrames {
    long long first;
    long long last;
};

// Reads digits as a decimal number of at least one digit and nothing else, up to INT_MAX.
static bool listedNumber(const std::string &digits, long long *value)
{
    *value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return false;
        *value = std::min(*value * 10 + (c - '0'), (long long)INT_MAX + 1);
    }
    return !digits.empty() && *value <= INT_MAX;
}

// Reads text by the list's rules into *items, in the order given; false where it breaks them.
static bool listedItems(const std::string &text, std::vector<ListedFrames> *items)
{
    size_t start = 0;
    for (;;) {
        const size_t end = std::min(text.find(',', start), text.size());
        const std::string item = text.substr(start, end - start);
        const size_t dash = item.find('-');
        ListedFrames listed;
        if (!listedNumber(item.substr(0, dash), &listed.first))
            return false;
        listed.last = listed.first;
        if (dash != std::string::npos && !listedNumber(item.substr(dash + 1), &listed.last))
            return false;
        if (listed.first > listed.last)
            return false;
        items->push_back(listed);
        if (end == text.size())
            return true;
        start = end + 1;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text((const char *)data, size);
    if (text.find('\0') != std::string::npos)
        return 0;
    Options options;
    const bool taken = checkCommandLine({ "--frames", text }, &options);
    std::vector<ListedFrames> items;
    require(taken == listedItems(text, &items),
            "a list is taken exactly when it keeps the list's rules");
    if (!taken)
        return 0;
    const std::vector<FrameRange> &ranges = options.frames;
    for (const ListedFrames &item : items) {
        const auto range = std::find_if(ranges.begin(), ranges.end(), [&](const FrameRange &drawn) {
            return drawn.first <= item.first && item.first <= drawn.last;
        });
        require(range != ranges.end() && item.last <= range->last, "every frame listed is drawn");
    }
    for (const FrameRange &range : ranges) {
        require(std::any_of(items.begin(), items.end(),
                            [&](const ListedFrames &item) { return item.first == range.first; }) &&
                    std::any_of(items.begin(), items.end(),
                                [&](const ListedFrames &item) { return item.last == range.last; }),
                "a range drawn starts and ends at frames listed");
    }
    std::vector<bool> listed(comparedFrames + 1, false);
    for (const ListedFrames &item : items)
        for (long long frame = item.first; frame <= std::min(item.last, (long long)comparedFrames);
             ++frame)
            listed[(size_t)frame] = true;
    for (int frame = 0; frame <= comparedFrames; ++frame)
        require(holdsFrame(ranges, frame) == listed[(size_t)frame],
                "the frames drawn are the frames listed");
    return 0;
}
