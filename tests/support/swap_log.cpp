// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// Reading the swap counter's log.
#include "swap_log.h"

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

bool readSwapLog(const std::string &path, SwapLog *log)
{
    FILE *file = fopen(path.c_str(), "r");
    if (!file)
        return false;
    // An empty file, as makeSwapLogFile() leaves it, gives EOF rather than 3, hence false; a
    // partial match still overwrites the leading fields.
    const bool read = fscanf(file, "%ld %lld %lld", &log->swaps, &log->firstSwapNs,
                             &log->lastSwapNs) == 3;
    fclose(file);
    return read;
}

std::string makeSwapLogFile()
{
    std::string path = (std::filesystem::temp_directory_path() / "quillmere-swaps-XXXXXX").string();
    // mkstemp() rewrites the X's in place, so path then holds the created file's name.
    const int fd = mkstemp(path.data());
    if (fd < 0)
        return "";
    close(fd);
    return path;
}
