// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The files a run writes, put in place all together or not at all. A regular file (or a new
// one) is written under a temporary name beside it and swapped into place at the end, with the
// file it replaces kept aside until every one is in place; a device or FIFO is written
// directly, and "-" is standard output.
#ifndef QUILLMERE_SNAPSHOT_PENDING_FILE_H
#define QUILLMERE_SNAPSHOT_PENDING_FILE_H

#include <stdio.h>

#include <string>
#include <vector>

// How a destination is written.
enum class PendingKind {
    replace,         // a regular file or none yet: a temporary beside it, swapped in at the end
    direct,          // a character or block device or a FIFO, opened and written as it is
    standardOutput,  // "-": the tool's standard output
};

struct PendingFile {
    std::string path;       // the destination as given, for messages
    std::string target;     // replace: the file that is replaced, its symbolic links followed
    std::string temporary;  // replace: the new file until committed, then the older one if any
    FILE *stream;           // open for writing from pendingOpen to pendingFinish; else nullptr
    PendingKind kind;
    bool committed;         // replace: the new file is at target
    bool keptOlder;         // replace, committed: temporary holds what target held before
};

// The name that "-" gives standard output as a destination.
extern const char standardOutputName[];

// Checks that path can be written before anything is: an existing folder is refused, a device
// or FIFO is opened (which waits for a FIFO's reader), and for a regular or new file the
// symbolic links are followed and the folder it goes in must be writable.
bool pendingCheck(const std::string &path, PendingFile *file, std::string *error);

// Opens a checked file's stream: for a regular or new file, creates its temporary.
bool pendingOpen(PendingFile *file, std::string *error);

// Writes out and closes the stream; a temporary gets the permissions a new file would have.
bool pendingFinish(PendingFile *file, std::string *error);

// Puts every finished temporary in place, in order, keeping each file it replaces aside. If
// one fails, those already in place are put back as they were and the rest are discarded.
bool pendingCommit(std::vector<PendingFile> *files, std::string *error);

// Puts back what every committed file replaced, and discards the rest.
void pendingRestore(std::vector<PendingFile> *files);

// Removes the older files kept aside once every new one is in place.
void pendingSettle(std::vector<PendingFile> *files);

// Closes the stream if open and removes the temporary; the destination is left as it was.
void pendingDiscard(PendingFile *file);

#endif
