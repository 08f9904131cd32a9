// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// Starting, waiting for and stopping the child processes of the tests and the benchmarks.
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "wait_until.h"

// Descriptors below this number are closed in the child; the callers never open more.
static const int highestFd = 1024;

// How long a child asked to end may take before it is killed, seconds: Xvfb removes its lock
// file and socket on the way out.
static const double endGrace = 5.0;

// The exit status of a child that could not be set up before exec (a shell's "cannot execute").
static const int setUpFailed = 126;

// The exit status of a child whose program could not be started (a shell's "not found").
static const int execFailed = 127;

// An unlinked temporary file open for reading and writing, or -1.
static int anonymousFile(void)
{
    std::string path = (std::filesystem::temp_directory_path() / "quillmere-child-XXXXXX").string();
    const int fd = mkstemp(path.data());
    if (fd >= 0)
        unlink(path.c_str());
    return fd;
}

// In the forked child: set up its folder, descriptors and limits as options say, and replace it
// with argv; never returns.
[[noreturn]] static void becomeChild(const std::vector<std::string> &argv,
                                     const ChildOptions &options, const ChildProcess &child,
                                     pid_t parent)
{
    // Ends with the caller, so that no X server or program outlives a crashed test.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent)
        _exit(execFailed);
    if (!options.folder.empty() && chdir(options.folder.c_str()) != 0)
        _exit(setUpFailed);
    const int nullFd = open("/dev/null", O_RDONLY);
    dup2(nullFd, 0);
    dup2(child.outputFd, 1);
    dup2(child.errorsFd >= 0 ? child.errorsFd : child.outputFd, 2);
    for (int fd = 3; fd < highestFd; ++fd)
        if (fd != options.keepFd)
            close(fd);
    if (options.keepFd >= 0)
        fcntl(options.keepFd, F_SETFD, 0);
    if (options.fileSizeLimit > 0) {
        const rlimit limit = { (rlim_t)options.fileSizeLimit, (rlim_t)options.fileSizeLimit };
        // Whatever the caller set: ignoring it is the child's own business.
        signal(SIGXFSZ, SIG_DFL);
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(setUpFailed);
    }

    std::vector<char *> args;
    for (const std::string &arg : argv)
        args.push_back(const_cast<char *>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    perror(args[0]);
    _exit(execFailed);
}

bool startChild(const std::vector<std::string> &argv, const ChildOptions &options,
                ChildProcess *child, std::string *error)
{
    child->outputFd = anonymousFile();
    child->errorsFd = options.separateErrors ? anonymousFile() : -1;
    if (child->outputFd < 0 || (options.separateErrors && child->errorsFd < 0)) {
        *error = "cannot make a temporary file for " + argv[0];
        return false;
    }
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        *error = "cannot fork for " + argv[0];
        return false;
    }
    if (pid == 0)
        becomeChild(argv, options, *child, parent);
    child->pid = pid;
    child->reaped = false;
    return true;
}

bool hasEnded(ChildProcess *child)
{
    if (child->reaped)
        return true;
    if (child->pid < 0)
        return false;
    if (wait4(child->pid, &child->status, WNOHANG, &child->usage) == child->pid)
        child->reaped = true;
    return child->reaped;
}

bool waitForEnd(ChildProcess *child, double timeoutSeconds)
{
    return waitUntil(timeoutSeconds, [child] { return hasEnded(child); });
}

void stopChild(ChildProcess *child)
{
    if (child->pid >= 0 && !hasEnded(child)) {
        kill(child->pid, SIGTERM);
        if (!waitForEnd(child, endGrace)) {
            kill(child->pid, SIGKILL);
            wait4(child->pid, &child->status, 0, &child->usage);
            child->reaped = true;
        }
    }
    for (int *fd : { &child->outputFd, &child->errorsFd }) {
        if (*fd >= 0)
            close(*fd);
        *fd = -1;
    }
}

std::string describeEnd(const ChildProcess &child)
{
    if (!child.reaped)
        return "still running";
    if (WIFEXITED(child.status))
        return "exited with status " + std::to_string(WEXITSTATUS(child.status));
    if (WIFSIGNALED(child.status))
        return "killed by signal " + std::to_string(WTERMSIG(child.status));
    return "ended with wait status " + std::to_string(child.status);
}

// Everything written so far to the file open as fd; empty for -1.
static std::string fileContent(int fd)
{
    std::string text;
    char buffer[4096];
    off_t offset = 0;
    ssize_t got;
    while (fd >= 0 && (got = pread(fd, buffer, sizeof buffer, offset)) > 0) {
        text.append(buffer, (size_t)got);
        offset += got;
    }
    return text;
}

std::string childOutput(const ChildProcess &child)
{
    return fileContent(child.outputFd);
}

std::string childErrors(const ChildProcess &child)
{
    return fileContent(child.errorsFd);
}
