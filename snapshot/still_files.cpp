// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The still frames' file names, and the check of the files a run will replace.
#include "snapshot/still_files.h"

#include <dirent.h>
#include <errno.h>
#include <string.h>

#include <cstddef>

// Where the name part of output starts, and where the frame number goes in: before the
// extension, or at the end when there is none.
static void frameNameParts(const std::string &output, size_t *nameStart, size_t *cut)
{
    const size_t slash = output.rfind('/');
    *nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = output.rfind('.');
    // A dot in a folder's name, or the one that starts a hidden file's name, is no extension.
    *cut = dot != std::string::npos && dot > *nameStart ? dot : output.size();
}

// Where one of several PNG frames goes: the output path with "-N" put before its extension.
static std::string framePath(const std::string &output, int frame)
{
    size_t nameStart, cut;
    frameNameParts(output, &nameStart, &cut);
    return output.substr(0, cut) + "-" + std::to_string(frame) + output.substr(cut);
}

bool frameOfName(const std::string &output, const std::string &name, int *frame)
{
    size_t nameStart, cut;
    frameNameParts(output, &nameStart, &cut);
    const std::string stem = output.substr(nameStart, cut - nameStart) + "-";
    const std::string extension = output.substr(cut);
    if (name.size() <= stem.size() + extension.size() || name.compare(0, stem.size(), stem) != 0 ||
        name.compare(name.size() - extension.size(), extension.size(), extension) != 0)
        return false;
    const std::string number = name.substr(stem.size(), name.size() - stem.size() - extension.size());
    std::string why;
    // std::to_string writes no leading zero, so "shot-01.png" is no frame's name.
    return (number == "0" || number[0] != '0') && parseNumber(number, frame, &why);
}

std::string stillPath(const Options &options, int frame)
{
    return frameCount(options.frames) > 1 ? framePath(options.output, frame) : options.output;
}

bool checkStills(const Options &options, std::map<int, PendingFile> *checked, std::string *error)
{
    const int first = options.frames.front().first;
    const std::string name = stillPath(options, first);
    if (!pendingCheck(name, &(*checked)[first], error))
        return false;
    if (frameCount(options.frames) == 1)
        return true;
    const size_t slash = name.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : name.substr(0, slash + 1);
    DIR *listing = opendir(folder.c_str());
    if (!listing) {
        *error = "cannot read the folder \"" + folder + "\": " + strerror(errno);
        return false;
    }
    bool allChecked = true;
    while (const dirent *entry = readdir(listing)) {
        int frame;
        if (frameOfName(options.output, entry->d_name, &frame) && holdsFrame(options.frames, frame) &&
            !checked->count(frame) &&
            !pendingCheck(stillPath(options, frame), &(*checked)[frame], error)) {
            allChecked = false;
            break;
        }
    }
    closedir(listing);
    return allChecked;
}
