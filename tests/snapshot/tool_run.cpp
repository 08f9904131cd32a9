// Running the tool as a child process with its output captured in files.
#include "tool_run.h"

#include <fcntl.h>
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
            // An ignored SIGXFSZ stays ignored through exec: the write fails instead of killing.
            signal(SIGXFSZ, SIG_IGN);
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
