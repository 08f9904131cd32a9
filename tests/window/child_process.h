// Child processes for the window tests: started with their output kept aside, waited for with
// a deadline, and never left behind if the test dies.
#ifndef QUILLMERE_CHILD_PROCESS_H
#define QUILLMERE_CHILD_PROCESS_H

#include <sys/types.h>

#include <string>
#include <vector>

// A started child: its process id until it has been reaped, and a file (already unlinked) that
// holds what it wrote to its standard output and error.
struct ChildProcess {
    pid_t pid = -1;
    int outputFd = -1;
    bool reaped = false;
    int status = 0;
};

// Starts argv[0] (a path, or a name looked up in PATH) with the arguments argv. keepFd, unless -1, stays open in the child
// under its own number; every other descriptor but the standard ones is closed there. The child
// is killed if the test process dies first.
bool startChild(const std::vector<std::string> &argv, int keepFd, ChildProcess *child,
                std::string *error);

// Whether the child has ended by now; reaps it when it has.
bool hasEnded(ChildProcess *child);

// Waits up to timeoutSeconds for the child to end; true, and the child reaped, if it did.
bool waitForEnd(ChildProcess *child, double timeoutSeconds);

// Ends the child if it still runs (asks first, then kills), reaps it and closes its output
// file.
void stopChild(ChildProcess *child);

// How the child ended ("exited with status 1", "killed by signal 11"), or "still running".
std::string describeEnd(const ChildProcess &child);

// What the child has written so far, for a failure message.
std::string childOutput(const ChildProcess &child);

#endif
