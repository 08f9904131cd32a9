// A file written under a temporary name beside its place and renamed into place only when
// complete, so that the path holds either the whole new file or what it held before.
#ifndef QUILLMERE_SNAPSHOT_PENDING_FILE_H
#define QUILLMERE_SNAPSHOT_PENDING_FILE_H

#include <stdio.h>

#include <string>

struct PendingFile {
    std::string path;       // where the file belongs
    std::string temporary;  // where it is written meanwhile, in the same folder
    FILE *stream;           // open for writing until pendingFinish; nullptr after
};

// Creates the temporary file for path and opens it for writing.
bool pendingOpen(const std::string &path, PendingFile *file, std::string *error);

// Writes out and closes the temporary file, with the permissions a new file would have.
bool pendingFinish(PendingFile *file, std::string *error);

// Renames the finished temporary file to its path.
bool pendingCommit(PendingFile *file, std::string *error);

// Closes the temporary file if open and removes it; the path is left as it was.
void pendingDiscard(PendingFile *file);

#endif
