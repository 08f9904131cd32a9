// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// Child processes for the tests and the benchmarks: started with their output kept aside,
// waited for with a deadline, and never left behind if the caller dies.
#ifndef QUILLMERE_CHILD_PROCESS_H
#define QUILLMERE_CHILD_PROCESS_H

#include <sys/resource.h>
#include <sys/types.h>

#include <string>
#include <vector>

// How a child is started; the defaults give it the caller's folder, its output and errors in
// one file, and no limits.
struct ChildOptions {
    // The folder it runs in; empty for the caller's own.
    std::string folder;
    // A descriptor that stays open in the child under its own number, or -1; every other
    // descriptor but the standard ones is closed there.
    int keepFd = -1;
    // Whether its standard error goes to a file of its own rather than with its output.
    bool separateErrors = false;
    // With a value above 0, no file it writes may grow beyond that many bytes, as after
    // ulimit -f; SIGXFSZ has its default action there, as a shell leaves it.
    long fileSizeLimit = 0;
};

// A started child: its process id until it has been reaped, how it ended and what it used, and
// files (already unlinked) that hold what it wrote to its standard output and error.
struct ChildProcess {
    pid_t pid = -1;
    int outputFd = -1;
    int errorsFd = -1;
    bool reaped = false;
    int status = 0;
    rusage usage = {};
};

// Starts argv[0] (a path, or a name looked up in PATH) with the arguments argv, as options say,
// its standard input /dev/null. The child is killed if the caller's process dies first.
bool startChild(const std::vector<std::string> &argv, const ChildOptions &options,
                ChildProcess *child, std::string *error);

// Whether the child has ended by now; reaps it, noting its status and usage, when it has.
bool hasEnded(ChildProcess *child);

// Waits up to timeoutSeconds for the child to end; true, and the child reaped, if it did.
bool waitForEnd(ChildProcess *child, double timeoutSeconds);

// Ends the child if it still runs (asks first, then kills), reaps it and closes its output
// files.
void stopChild(ChildProcess *child);

// How the child ended ("exited with status 1", "killed by signal 11"), or "still running".
std::string describeEnd(const ChildProcess &child);

// What the child has written so far to its standard output, and to its standard error unless
// that goes to a file of its own.
std::string childOutput(const ChildProcess &child);

// What the child has written so far to its own standard error file; empty without one.
std::string childErrors(const ChildProcess &child);

#endif
