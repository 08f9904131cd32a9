// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// Destinations checked before anything is written, temporaries beside the files they replace,
// flushed to disk before they are swapped into place, and the older files kept until all are in.
#include "snapshot/pending_file.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>

const char standardOutputName[] = "-";

// The temporary's name in the destination's folder: hidden, and of a fixed length whatever the
// destination's name, so that a name the folder takes always leaves room for it.
static const char temporaryName[] = ".quillmere-XXXXXX";

// The most symbolic links followed from one destination, as the kernel allows (MAXSYMLINKS).
static const int linkLimit = 40;

// The message for a failed step on path, with the system's reason.
static std::string failure(const std::string &path)
{
    return "cannot write \"" + path + "\": " + strerror(errno);
}

// The folder part of path, with its closing slash; empty for a name in the current folder.
static std::string folderOf(const std::string &path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// Follows the symbolic links from path to the name of the file they lead to, which need not
// exist yet; fails with errno set.
static bool followLinks(const std::string &path, std::string *target)
{
    std::string current = path;
    for (int followed = 0; followed <= linkLimit; ++followed) {
        struct stat info;
        if (lstat(current.c_str(), &info) != 0) {
            *target = current;
            return errno == ENOENT;
        }
        if (!S_ISLNK(info.st_mode)) {
            *target = current;
            return true;
        }
        char text[PATH_MAX];
        const ssize_t length = readlink(current.c_str(), text, sizeof text);
        if (length < 0)
            return false;
        if ((size_t)length == sizeof text) {
            errno = ENAMETOOLONG;
            return false;
        }
        // A relative link is read from the folder that holds it.
        current = text[0] == '/' ? std::string() : folderOf(current);
        current.append(text, (size_t)length);
    }
    errno = ELOOP;
    return false;
}

// Opens an existing device or FIFO for writing as it is; a FIFO's open waits for a reader.
static bool openDirect(PendingFile *file, std::string *error)
{
    const int descriptor = open(file->path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        *error = failure(file->path);
        return false;
    }
    // A regular file put there since the check must not be overwritten in place.
    struct stat info;
    if (fstat(descriptor, &info) != 0 || S_ISREG(info.st_mode)) {
        *error = "cannot write \"" + file->path + "\": it changed while it was opened";
        close(descriptor);
        return false;
    }
    file->stream = fdopen(descriptor, "wb");
    if (!file->stream) {
        *error = failure(file->path);
        close(descriptor);
        return false;
    }
    file->kind = PendingKind::direct;
    return true;
}

bool pendingCheck(const std::string &path, PendingFile *file, std::string *error)
{
    *file = PendingFile{ path, "", "", nullptr, PendingKind::replace, false, false };
    if (path == standardOutputName) {
        file->kind = PendingKind::standardOutput;
        return true;
    }
    struct stat info;
    if (stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            errno = EISDIR;
            *error = failure(path);
            return false;
        }
        if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) || S_ISFIFO(info.st_mode))
            return openDirect(file, error);
        if (!S_ISREG(info.st_mode)) {
            *error = "cannot write \"" + path + "\": not a regular file, device or FIFO";
            return false;
        }
    } else if (errno != ENOENT) {
        *error = failure(path);
        return false;
    }
    // The temporary goes beside the file the links lead to, so that the rename stays within
    // one file system and replaces that file, not the link.
    if (!followLinks(path, &file->target)) {
        *error = failure(path);
        return false;
    }
    const std::string folder = folderOf(file->target);
    if (access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) != 0) {
        *error = failure(path);
        return false;
    }
    return true;
}

bool pendingOpen(PendingFile *file, std::string *error)
{
    if (file->kind == PendingKind::standardOutput)
        file->stream = stdout;
    if (file->kind != PendingKind::replace)
        return true;
    std::string pattern = folderOf(file->target) + temporaryName;
    const int descriptor = mkstemp(pattern.data());
    if (descriptor < 0) {
        *error = failure(file->path);
        return false;
    }
    file->temporary = pattern;
    file->stream = fdopen(descriptor, "wb");
    if (!file->stream) {
        *error = failure(file->path);
        close(descriptor);
        unlink(file->temporary.c_str());
        file->temporary.clear();
        return false;
    }
    return true;
}

bool pendingFinish(PendingFile *file, std::string *error)
{
    bool written = fflush(file->stream) == 0;
    if (file->kind == PendingKind::replace) {
        // mkstemp makes the file private (0600); a finished picture gets the usual 0666 less
        // umask, and reaches the disk before it is renamed into place.
        const mode_t mask = umask(0);
        umask(mask);
        const int descriptor = fileno(file->stream);
        written = written && fchmod(descriptor, 0666 & ~mask) == 0 && fsync(descriptor) == 0;
    }
    const int reason = errno;
    // Standard output stays open: the C library flushes and closes it at exit.
    const bool closed = file->kind == PendingKind::standardOutput || fclose(file->stream) == 0;
    file->stream = nullptr;
    if (!written)
        errno = reason;
    if (!written || !closed) {
        *error = failure(file->path);
        return false;
    }
    return true;
}

// Swaps a finished temporary with its target: the new file takes the target's name and the
// temporary's name keeps the older file, or, with no older file, simply renames it.
static bool swapIn(PendingFile *file, std::string *error)
{
    if (renameat2(AT_FDCWD, file->temporary.c_str(), AT_FDCWD, file->target.c_str(),
                  RENAME_EXCHANGE) == 0) {
        file->keptOlder = true;
        file->committed = true;
        return true;
    }
    if (errno == ENOENT &&
        renameat2(AT_FDCWD, file->temporary.c_str(), AT_FDCWD, file->target.c_str(),
                  RENAME_NOREPLACE) == 0) {
        file->temporary.clear();
        file->committed = true;
        return true;
    }
    *error = failure(file->path);
    return false;
}

bool pendingCommit(std::vector<PendingFile> *files, std::string *error)
{
    for (PendingFile &file : *files)
        if (file.kind == PendingKind::replace && !swapIn(&file, error)) {
            pendingRestore(files);
            return false;
        }
    return true;
}

void pendingRestore(std::vector<PendingFile> *files)
{
    // Backwards, so that two destinations with one target end with what it first held.
    for (auto file = files->rbegin(); file != files->rend(); ++file) {
        if (!file->committed) {
            pendingDiscard(&*file);
            continue;
        }
        if (file->keptOlder)
            rename(file->temporary.c_str(), file->target.c_str());
        else
            unlink(file->target.c_str());
        file->temporary.clear();
        file->committed = false;
        file->keptOlder = false;
    }
}

void pendingSettle(std::vector<PendingFile> *files)
{
    for (PendingFile &file : *files)
        if (file.keptOlder) {
            unlink(file.temporary.c_str());
            file.temporary.clear();
            file.keptOlder = false;
        }
}

void pendingDiscard(PendingFile *file)
{
    if (file->stream && file->kind != PendingKind::standardOutput)
        fclose(file->stream);
    file->stream = nullptr;
    if (!file->temporary.empty())
        unlink(file->temporary.c_str());
    file->temporary.clear();
}
