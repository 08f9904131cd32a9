// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The room a run needs on the file systems it writes to, checked before anything is drawn: a
// run that cannot fit is refused at once instead of filling the disk first.
#ifndef QUILLMERE_SNAPSHOT_ROOM_H
#define QUILLMERE_SNAPSHOT_ROOM_H

#include <stddef.h>

#include <string>
#include <vector>

// Files of one bound that a run writes into one folder, all kept until the run ends.
struct FolderNeed {
    std::string folder;            // with its closing slash; empty for the current folder
    long long files;               // how many
    unsigned long long fileBytes;  // the most bytes that one of them can take
    size_t nameLength;             // the longest of their names, bytes
};

// Checks that each file system has room, in blocks and in files, for everything its folders get
// together. On failure names the folder and says how much the run needs and how much is free.
bool checkRoom(const std::vector<FolderNeed> &needs, std::string *error);

#endif
