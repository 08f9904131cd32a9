// Running the tool as a child process with its output captured in files.
#include "tool_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

// How long a run may take before it is killed: generous, for a loaded two-core machine.
static const std::chrono::seconds runLimit(120);

// How often a running tool is checked for having ended.
static const std::chrono::milliseconds pollInterval(5);

// FNV-1a, 64 bits: the offset basis and the prime.
static const unsigned long long fnvBasis = 14695981039346656037ull;
static const unsigned long long fnvPrime = 1099511628211ull;

// Points descriptor at a new file at path, in the child before exec.
static void redirect(int descriptor, const std::string &path)
{
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (file < 0 || dup2(file, descriptor) < 0)
        _exit(126);
    close(file);
}

StartedTool startTool(const std::vector<std::string> &arguments, const std::string &folder,
                      const std::string &captureFolder, long fileSizeLimit)
{
    StartedTool started = { -1, captureFolder + "/output", captureFolder + "/errors" };
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(SNAPSHOT_TOOL));
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);

    started.pid = fork();
    if (started.pid == 0) {
        if (chdir(folder.c_str()) != 0)
            _exit(126);
        redirect(STDOUT_FILENO, started.outputFile);
        redirect(STDERR_FILENO, started.errorsFile);
        if (fileSizeLimit > 0) {
            const rlimit limit = { (rlim_t)fileSizeLimit, (rlim_t)fileSizeLimit };
            // As a shell leaves it, whatever the test's own caller set: ignoring it is the tool's job.
            signal(SIGXFSZ, SIG_DFL);
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                _exit(126);
        }
        execv(SNAPSHOT_TOOL, argv.data());
        _exit(127);
    }
    EXPECT_GT(started.pid, 0) << "fork failed";
    return started;
}

ToolRun finishTool(const StartedTool &started)
{
    ToolRun run = { -1, 0, "", "" };
    if (started.pid <= 0)
        return run;
    const auto deadline = std::chrono::steady_clock::now() + runLimit;
    int wait = 0;
    while (waitpid(started.pid, &wait, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(started.pid, SIGKILL);
            waitpid(started.pid, &wait, 0);
            ADD_FAILURE() << "the tool ran for longer than " << runLimit.count() << " s";
            break;
        }
        std::this_thread::sleep_for(pollInterval);
    }
    if (WIFEXITED(wait))
        run.status = WEXITSTATUS(wait);
    else if (WIFSIGNALED(wait))
        run.signal = WTERMSIG(wait);
    run.output = readWhole(started.outputFile);
    run.errors = readWhole(started.errorsFile);
    return run;
}

ToolRun runTool(const std::vector<std::string> &arguments, const std::string &folder,
                const std::string &captureFolder, long fileSizeLimit)
{
    return finishTool(startTool(arguments, folder, captureFolder, fileSizeLimit));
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
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::string readWhole(const std::string &path)
{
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
    unsigned long long digest = fnvBasis;
    for (char c : bytes)
        digest = (digest ^ (unsigned char)c) * fnvPrime;
    return digest;
}

// The entry for path, named name.
static Entry entryOf(const std::string &path, const std::string &name)
{
    struct stat info;
    if (lstat(path.c_str(), &info) != 0)
        return Entry{ name, '?', 0, 0 };
    if (S_ISREG(info.st_mode)) {
        const std::string bytes = readWhole(path);
        return Entry{ name, 'f', (long long)bytes.size(), digestOf(bytes) };
    }
    if (S_ISLNK(info.st_mode)) {
        const std::string text = std::filesystem::read_symlink(path).string();
        return Entry{ name, 'l', (long long)text.size(), digestOf(text) };
    }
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
    std::sort(found.begin(), found.end(), [](const Entry &a, const Entry &b) { return a.name < b.name; });
    return found;
}
