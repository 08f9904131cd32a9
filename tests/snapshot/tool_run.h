// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// Runs quillmere-snapshot as its users do, in a folder of the test's own, and keeps what it said.
#ifndef QUILLMERE_TOOL_RUN_H
#define QUILLMERE_TOOL_RUN_H

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/child_process.h"

// How a run of the tool ended and what it printed.
struct ToolRun {
    int status;          // exit status; -1 when a signal ended it
    int signal;          // the signal that ended it; 0 when it exited
    std::string output;  // standard output
    std::string errors;  // standard error
};

// Starts the tool with these arguments in folder, its two output streams kept apart. With
// fileSizeLimit above 0, no file it writes may grow beyond that many bytes, as after ulimit -f:
// SIGXFSZ keeps its default action, which kills a tool that does not ignore it. Settings
// ("NAME=value", or "-u" and a NAME taken out) go into its environment beside the caller's, as
// env takes them. With a pseudo-terminal's slave end, that is its terminal and its standard
// error, as in a terminal window.
ChildProcess startTool(const std::vector<std::string> &arguments, const std::string &folder,
                       long fileSizeLimit = 0, const std::vector<std::string> &settings = {},
                       int terminalFd = -1);

// Waits for a started run to end, killing it after a generous time, and reads its streams.
ToolRun finishTool(ChildProcess *started);

// Whether a started run writes something in folder, which held entriesBefore entries, within a
// generous time.
::testing::AssertionResult startsWriting(const std::string &folder, size_t entriesBefore);

// startTool and finishTool in one.
ToolRun runTool(const std::vector<std::string> &arguments, const std::string &folder,
                long fileSizeLimit = 0, const std::vector<std::string> &settings = {});

// Every file and folder under folder, as paths relative to it, sorted; a folder ends in '/'.
std::vector<std::string> listing(const std::string &folder);

// A file's whole content.
std::string readWhole(const std::string &path);

// One entry of a folder, as compared before and after a run.
struct Entry {
    std::string name;        // the path relative to the folder listed
    char type;               // 'f' file, 'd' folder, 'l' symbolic link, 'c' or 'b' device, 'p' FIFO, 's' socket
    long long size;          // a file's bytes, a link's length; 0 for the others
    unsigned long long digest;  // FNV-1a of a file's bytes or a link's text, a device's number
};

bool operator==(const Entry &a, const Entry &b);

// Shows an entry in a failed check.
void PrintTo(const Entry &entry, std::ostream *stream);

// Every entry under folder, symbolic links not followed, sorted by name.
std::vector<Entry> entries(const std::string &folder);

#endif
