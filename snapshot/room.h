// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The room a run needs on the file systems it writes to, checked before the run draws: a run
// that cannot fit is refused at once instead of filling the disk first.
#ifndef QUILLMERE_SNAPSHOT_ROOM_H
#define QUILLMERE_SNAPSHOT_ROOM_H

#include <stddef.h>
#include <sys/statvfs.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

// Files of one kind that a run writes into one folder, all kept until the run ends.
struct FolderNeed {
    std::string folder;  // with its closing slash; empty for the current folder
    long long files;     // how many
    size_t nameLength;   // the longest of their names, bytes
};

// A folder's need and the file system that holds the folder, as stat and statvfs found it.
struct FolderRoom {
    FolderNeed need;
    dev_t device;
    struct statvfs room;
};

// What the first file system short of room lacks.
struct RoomShortfall {
    dev_t device;                   // the file system
    std::string folder;             // the first of its folders that needs room, for the message
    long long files;                // the files the run keeps there
    bool ofFiles;                   // short of files, not of blocks
    unsigned long long neededBytes; // the blocks that the files and their folder entries take, bytes
    unsigned long long freeBytes;   // the blocks free, bytes
    unsigned long long freeFiles;   // the files that can still be made
};

// Finds the file system of each folder that gets files. Fails, with the system's reason, if one
// cannot be asked.
bool findRoom(const std::vector<FolderNeed> &needs, std::vector<FolderRoom> *rooms, std::string *error);

// Whether each file system has room, in blocks and in files, for everything its folders get
// together when every file takes fileBytes; if not, what the first one short lacks.
bool roomFits(const std::vector<FolderRoom> &rooms, unsigned long long fileBytes, RoomShortfall *shortfall);

// Checks the room for files of at most worstBytes each. Only when those would not all fit, but
// files of one byte would, is estimate asked for the bytes that a file is likely to take, and
// the run refused only if files of that size do not fit. On failure names the folder, how much
// the run needs (with estimateSource, how the estimate was made, and the worst case, when the
// estimate is what does not fit) and how much is free.
bool checkRoom(const std::vector<FolderNeed> &needs, unsigned long long worstBytes,
               const std::function<bool(unsigned long long *bytes, std::string *error)> &estimate,
               const std::string &estimateSource, std::string *error);

#endif
