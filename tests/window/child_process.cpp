// Starting, waiting for and stopping the window tests' child processes.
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

// Descriptors below this number are closed in the child; the tests never open more.
static const int highestFd = 1024;

// How long a child asked to end may take before it is killed, seconds: Xvfb removes its lock
// file and socket on the way out.
static const double endGrace = 5.0;

// An unlinked temporary file open for reading and writing, or -1.
static int anonymousFile(void)
{
    std::string path = (std::filesystem::temp_directory_path() / "quillmere-child-XXXXXX").string();
    const int fd = mkstemp(path.data());
    if (fd >= 0)
        unlink(path.c_str());
    return fd;
}

// In the forked child: set up its descriptors and replace it with argv; never returns.
[[noreturn]] static void becomeChild(const std::vector<std::string> &argv, int keepFd,
                                     int outputFd, pid_t parent)
{
    // Ends with the test, so that no X server or program outlives a crashed test.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent)
        _exit(127);
    const int nullFd = open("/dev/null", O_RDONLY);
    dup2(nullFd, 0);
    dup2(outputFd, 1);
    dup2(outputFd, 2);
    for (int fd = 3; fd < highestFd; ++fd)
        if (fd != keepFd)
            close(fd);
    if (keepFd >= 0)
        fcntl(keepFd, F_SETFD, 0);

    std::vector<char *> args;
    for (const std::string &arg : argv)
        args.push_back(const_cast<char *>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    perror(args[0]);
    _exit(127);
}

bool startChild(const std::vector<std::string> &argv, int keepFd, ChildProcess *child,
                std::string *error)
{
    child->outputFd = anonymousFile();
    if (child->outputFd < 0) {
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
        becomeChild(argv, keepFd, child->outputFd, parent);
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
    if (waitpid(child->pid, &child->status, WNOHANG) == child->pid)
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
            waitpid(child->pid, &child->status, 0);
            child->reaped = true;
        }
    }
    if (child->outputFd >= 0)
        close(child->outputFd);
    child->outputFd = -1;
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

std::string childOutput(const ChildProcess &child)
{
    std::string text;
    char buffer[4096];
    off_t offset = 0;
    ssize_t got;
    while (child.outputFd >= 0 &&
           (got = pread(child.outputFd, buffer, sizeof buffer, offset)) > 0) {
        text.append(buffer, (size_t)got);
        offset += got;
    }
    return text;
}
