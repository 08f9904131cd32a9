// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// Running the tool as a child process with its two output streams captured apart.
#include "tool_run.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/wait_until.h"

// How long a run may take before it is killed, seconds: generous, for a loaded two-core machine.
static const double runLimit = 120.0;

// How long a run may take to start writing, seconds: generous, for a loaded two-core machine.
static const double startLimit = 60.0;

// FNV-1a, 64 bits: the offset basis and the prime.
static const unsigned long long fnvBasis = 14695981039346656037ull;
static const unsigned long long fnvPrime = 1099511628211ull;

// Hand the result to finishTool, which reaps the child and closes the files of its output. A
// failed start is recorded as a test failure and leaves pid at -1, which finishTool checks for.
ChildProcess startTool(const std::vector<std::string> &arguments, const std::string &folder,
                       long fileSizeLimit, const std::vector<std::string> &settings)
{
    std::vector<std::string> argv;
    // env adds the settings to the environment it inherited and then replaces itself with the
    // tool, as in "env NAME=value tool -a". The process id stays the same, so the status and
    // signal seen later are the tool's own.
    if (!settings.empty()) {
        argv.push_back("env");
        argv.insert(argv.end(), settings.begin(), settings.end());
    }
    argv.push_back(SNAPSHOT_TOOL);
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ChildOptions options;
    options.folder = folder;
    options.separateErrors = true;
    options.fileSizeLimit = fileSizeLimit;
    ChildProcess started;
    std::string error;
    // EXPECT rather than ASSERT, since ASSERT returns without a value and this function must
    // return one. A folder that cannot be entered does not show here: the child then exits with
    // status 126.
    EXPECT_TRUE(startChild(argv, options, &started, &error)) << error;
    return started;
}

ToolRun finishTool(ChildProcess *started)
{
    ToolRun run = { -1, 0, "", "" };
    // Nothing was started, so there is nothing to wait for; the caller gets status -1 with signal
    // 0.
    if (started->pid <= 0)
        return run;
    // Running out of time only records the failure here; the kill comes from stopChild below.
    if (!waitForEnd(started, runLimit))
        ADD_FAILURE() << "the tool ran for longer than " << runLimit << " s";
    // Both streams must be read before stopChild, which closes their files; these are unlinked, so
    // their content goes with them.
    run.output = childOutput(*started);
    run.errors = childErrors(*started);
    stopChild(started);
    // Only now is the wait status sure to be set, since stopChild has reaped even a run that
    // overran.
    if (WIFEXITED(started->status))
        run.status = WEXITSTATUS(started->status);
    else if (WIFSIGNALED(started->status))
        run.signal = WTERMSIG(started->status);
    return run;
}

::testing::AssertionResult startsWriting(const std::string &folder, size_t entriesBefore)
{
    // Only the number of entries is compared, so entriesBefore has to be counted before the tool
    // starts.
    if (waitUntil(startLimit, [&] { return listing(folder).size() != entriesBefore; }))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the tool wrote nothing within " << startLimit << " s";
}

ToolRun runTool(const std::vector<std::string> &arguments, const std::string &folder,
                long fileSizeLimit, const std::vector<std::string> &settings)
{
    ChildProcess started = startTool(arguments, folder, fileSizeLimit, settings);
    return finishTool(&started);
}

std::vector<std::string> listing(const std::string &folder)
{
    std::vector<std::string> paths;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(folder)) {
        std::string path = std::filesystem::relative(entry.path(), folder).string();
        if (entry.is_directory())
            path += "/";
        paths.push_back(path);
    }
    // Directory iteration has no set order; sorting lets callers compare whole listings.
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::string readWhole(const std::string &path)
{
    // A file that cannot be opened reads as an empty string, with no error.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

bool operator==(const Entry &a, const Entry &b)
{
    return a.name == b.name && a.type == b.type && a.size == b.size && a.digest == b.digest;
}

void PrintTo(const Entry &entry, std::ostream *stream)
{
    *stream << "{" << entry.name << " " << entry.type << " " << entry.size << " bytes, digest " << std::hex
            << entry.digest << std::dec << "}";
}

// FNV-1a over bytes: enough to tell one content from another in a test's folder.
static unsigned long long digestOf(const std::string &bytes)
{
    // Empty content keeps this starting value as its digest.
    unsigned long long digest = fnvBasis;
    // Without the cast, a byte such as 0xFF could be sign-extended where char is signed and flip
    // the upper bits too. The product wraps modulo 2^64, as FNV expects.
    for (char c : bytes)
        digest = (digest ^ (unsigned char)c) * fnvPrime;
    return digest;
}

// The entry for path, named name.
static Entry entryOf(const std::string &path, const std::string &name)
{
    struct stat info;
    // lstat describes a link itself, even a dangling one. An entry that cannot be examined, such
    // as one just removed, gets type '?'.
    if (lstat(path.c_str(), &info) != 0)
        return Entry{ name, '?', 0, 0 };
    if (S_ISREG(info.st_mode)) {
        const std::string bytes = readWhole(path);
        // The size is that of the bytes just read, not info.st_size, so size and digest describe
        // the same content.
        return Entry{ name, 'f', (long long)bytes.size(), digestOf(bytes) };
    }
    if (S_ISLNK(info.st_mode)) {
        const std::string text = std::filesystem::read_symlink(path).string();
        return Entry{ name, 'l', (long long)text.size(), digestOf(text) };
    }
    // The major number fills the upper 32 bits and the minor the lower: device 1, 3 gives
    // 4294967299.
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        return Entry{ name, S_ISCHR(info.st_mode) ? 'c' : 'b', 0,
                      ((unsigned long long)major(info.st_rdev) << 32) | minor(info.st_rdev) };
    return Entry{ name, S_ISDIR(info.st_mode) ? 'd' : S_ISFIFO(info.st_mode) ? 'p' : 's', 0, 0 };
}

std::vector<Entry> entries(const std::string &folder)
{
    std::vector<Entry> found;
    // Lexically: std::filesystem::relative would follow the links and name their targets.
    for (const auto &entry : std::filesystem::recursive_directory_iterator(folder))
        found.push_back(entryOf(entry.path().string(), entry.path().lexically_relative(folder).string()));
    // Names are unique within one folder tree, so they alone fix the order, and two results can be
    // compared element by element.
    std::sort(found.begin(), found.end(), [](const Entry &a, const Entry &b) { return a.name < b.name; });
    return found;
}
