// Runs quillmere-snapshot as its users do, in a folder of the test's own, and keeps what it said.
#ifndef QUILLMERE_TOOL_RUN_H
#define QUILLMERE_TOOL_RUN_H

#include <sys/types.h>

#include <string>
#include <vector>

// How a run of the tool ended and what it printed.
struct ToolRun {
    int status;          // exit status; -1 when a signal ended it
    int signal;          // the signal that ended it; 0 when it exited
    std::string output;  // standard output
    std::string errors;  // standard error
};

// A started run: its process, and the files its two output streams go to.
struct StartedTool {
    pid_t pid;
    std::string outputFile;
    std::string errorsFile;
};

// Starts the tool with these arguments in folder. Its streams go to files in captureFolder.
// With fileSizeLimit above 0, no file it writes may grow beyond that many bytes: a write past
// the limit fails with EFBIG, as on a full disk.
StartedTool startTool(const std::vector<std::string> &arguments, const std::string &folder,
                      const std::string &captureFolder, long fileSizeLimit = 0);

// Waits for a started run to end, killing it after a generous time, and reads its streams.
ToolRun finishTool(const StartedTool &started);

// startTool and finishTool in one.
ToolRun runTool(const std::vector<std::string> &arguments, const std::string &folder,
                const std::string &captureFolder, long fileSizeLimit = 0);

// Every file and folder under folder, as paths relative to it, sorted; a folder ends in '/'.
std::vector<std::string> listing(const std::string &folder);

// A file's whole content.
std::string readWhole(const std::string &path);

#endif
