// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// A fresh folder for one test's files, where the environment keeps temporary files.
#ifndef QUILLMERE_TEMPORARY_FOLDER_H
#define QUILLMERE_TEMPORARY_FOLDER_H

#include <stdlib.h>

#include <string>

// Makes a new, empty folder named name-XXXXXX in TMPDIR, or in /tmp when that is not set, and
// returns its path; returns an empty string when it cannot be made.
inline std::string makeTemporaryFolder(const std::string &name)
{
    const char *temporary = getenv("TMPDIR");
    std::string pattern = std::string(temporary && *temporary ? temporary : "/tmp");
    pattern += "/" + name + "-XXXXXX";
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

#endif
