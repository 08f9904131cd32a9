// Temporary files beside their place, flushed to disk before they are renamed into it.
#include "snapshot/pending_file.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

// The message for a failed step on path, with the system's reason.
static std::string failure(const std::string &path)
{
    return "cannot write \"" + path + "\": " + strerror(errno);
}

bool pendingOpen(const std::string &path, PendingFile *file, std::string *error)
{
    const size_t slash = path.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // Hidden, and in the same folder so that the rename stays within one file system.
    std::string pattern = path.substr(0, nameStart) + "." + path.substr(nameStart) + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int descriptor = mkstemp(name.data());
    if (descriptor < 0) {
        *error = failure(path);
        return false;
    }
    *file = PendingFile{ path, name.data(), fdopen(descriptor, "wb") };
    if (!file->stream) {
        *error = failure(path);
        close(descriptor);
        unlink(file->temporary.c_str());
        return false;
    }
    return true;
}

bool pendingFinish(PendingFile *file, std::string *error)
{
    // mkstemp makes the file private (0600); a finished picture gets the usual 0666 less umask.
    const mode_t mask = umask(0);
    umask(mask);
    const int descriptor = fileno(file->stream);
    const bool written = fflush(file->stream) == 0 && fchmod(descriptor, 0666 & ~mask) == 0 &&
                         fsync(descriptor) == 0;
    const int reason = errno;
    const bool closed = fclose(file->stream) == 0;
    file->stream = nullptr;
    if (!written)
        errno = reason;
    if (!written || !closed) {
        *error = failure(file->path);
        return false;
    }
    return true;
}

bool pendingCommit(PendingFile *file, std::string *error)
{
    if (rename(file->temporary.c_str(), file->path.c_str()) != 0) {
        *error = failure(file->path);
        return false;
    }
    file->temporary.clear();
    return true;
}

void pendingDiscard(PendingFile *file)
{
    if (file->stream)
        fclose(file->stream);
    file->stream = nullptr;
    if (!file->temporary.empty())
        unlink(file->temporary.c_str());
    file->temporary.clear();
}
