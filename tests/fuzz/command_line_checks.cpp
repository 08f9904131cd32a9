// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib
//
// The promises of the tool's command line, checked for one command line at a time.
#include "tests/fuzz/command_line_checks.h"

#include <getopt.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <set>

#include "scene/scene.h"
#include "snapshot/size_limits.h"
#include "snapshot/still_files.h"

// The tool's main, built into the fuzz targets under this name.
int snapshotMain(int argc, char **argv);

// What every refusal of bad input ends with, and what its one line of message starts with.
static const int badInputStatus = 2;
static const std::string messagePrefix = "quillmere-snapshot: ";

// Frames whose files are named at each end of a range; a shorter range has all of its named.
static const int namedFramesPerEnd = 64;

// GL limits that an accepted size is held against: Mesa's software pbuffers, a smaller GL, one
// with a limit on the pixels in all, and the smallest there can be.
static const DrawLimits limitsTried[] = {
    { 16384, 16384, 0 },
    { 4096, 4096, 0 },
    { 2048, 2048, 1 << 20 },
    { 1, 1, 1 },
};

// The arguments being checked, each quoted with its control characters escaped, for the
// message of a broken promise.
static std::string checkedLine;

// The arguments in double quotes, separated by spaces, with control characters as \xHH.
static std::string shownArguments(const std::vector<std::string> &arguments)
{
    std::string shown;
    for (const std::string &argument : arguments) {
        shown += shown.empty() ? "\"" : " \"";
        for (const char c : argument) {
            const unsigned char byte = (unsigned char)c;
            char hex[8];
            snprintf(hex, sizeof hex, "\\x%02x", byte);
            shown += byte < 0x20 || byte == 0x7f || c == '"' || c == '\\' ? std::string(hex)
                                                                          : std::string(1, c);
        }
        shown += "\"";
    }
    return shown;
}

void require(bool holds, const char *what)
{
    if (holds)
        return;
    fprintf(stderr, "broken promise: %s\narguments: %s\n", what, checkedLine.c_str());
    abort();
}

// Runs parse over an argument vector of the tool's name and arguments, as main gets it.
template <typename Parse>
static auto withArgv(const std::vector<std::string> &arguments, Parse parse)
{
    std::vector<std::string> strings = { "quillmere-snapshot" };
    strings.insert(strings.end(), arguments.begin(), arguments.end());
    // getopt_long reorders the pointers, never the strings they point to.
    std::vector<char *> argv;
    argv.reserve(strings.size() + 1);
    for (std::string &text : strings)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    // 0, not 1: glibc's getopt then starts afresh, forgetting where the last parse stopped inside
    // a cluster of short options.
    optind = 0;
    return parse((int)strings.size(), argv.data());
}

// What main did with a command line: its status and what it wrote to its two streams.
struct MainRun {
    int status;
    std::string output;
    std::string errors;
};

// Everything written to the file descriptor memory, from its start.
static std::string readBack(int memory)
{
    std::string text;
    char block[4096];
    lseek(memory, 0, SEEK_SET);
    ssize_t length;
    while ((length = read(memory, block, sizeof block)) > 0)
        text.append(block, (size_t)length);
    return text;
}

// Runs the tool's main on arguments with its standard output and standard error going to files
// in memory; only for arguments that the parser refuses, so that it draws and writes nothing.
static MainRun runMain(const std::vector<std::string> &arguments)
{
    const int output = memfd_create("output", MFD_CLOEXEC);
    const int errors = memfd_create("errors", MFD_CLOEXEC);
    const int savedOutput = dup(STDOUT_FILENO);
    const int savedErrors = dup(STDERR_FILENO);
    require(output >= 0 && errors >= 0 && savedOutput >= 0 && savedErrors >= 0,
            "files in memory for main's output (the fuzz target's own fault)");
    fflush(stdout);
    dup2(output, STDOUT_FILENO);
    dup2(errors, STDERR_FILENO);
    MainRun run;
    run.status = withArgv(arguments, snapshotMain);
    fflush(stdout);
    fflush(stderr);
    dup2(savedOutput, STDOUT_FILENO);
    dup2(savedErrors, STDERR_FILENO);
    close(savedOutput);
    close(savedErrors);
    run.output = readBack(output);
    run.errors = readBack(errors);
    close(output);
    close(errors);
    return run;
}

// Undoes the escapes that messages use (\\, \n, \t, \r, \xHH in lower case) into *text. False if
// shown holds a control character or any other backslash: a message that could be misread.
static bool unescaped(const std::string &shown, std::string *text)
{
    const std::string hexDigits = "0123456789abcdef";
    text->clear();
    for (size_t i = 0; i < shown.size(); ++i) {
        const unsigned char byte = (unsigned char)shown[i];
        if (byte < 0x20 || byte == 0x7f)
            return false;
        if (byte != '\\') {
            *text += shown[i];
            continue;
        }
        const char escape = i + 1 < shown.size() ? shown[++i] : '\0';
        if (escape == '\\')
            *text += '\\';
        else if (escape == 'n')
            *text += '\n';
        else if (escape == 't')
            *text += '\t';
        else if (escape == 'r')
            *text += '\r';
        else if (escape == 'x' && i + 2 < shown.size() &&
                 hexDigits.find(shown[i + 1]) != std::string::npos &&
                 hexDigits.find(shown[i + 2]) != std::string::npos) {
            *text += (char)std::stoi(shown.substr(i + 1, 2), nullptr, 16);
            i += 2;
        } else
            return false;
    }
    return true;
}

// A refused command line: the tool's main ends with status 2, nothing on standard output, and
// one line on standard error that shows the parser's reason, which quotes a value.
static void checkRefusal(const std::vector<std::string> &arguments, const std::string &error)
{
    require(std::count(error.begin(), error.end(), '"') >= 2,
            "a refusal quotes the value it refuses");
    const MainRun run = runMain(arguments);
    require(run.status == badInputStatus, "bad input ends with status 2");
    require(run.output.empty(), "bad input writes nothing to standard output");
    require(run.errors.rfind(messagePrefix, 0) == 0, "the message starts with the tool's name");
    require(run.errors.find('\n') == run.errors.size() - 1,
            "the message is one line, ended by a newline");
    const std::string shown =
        run.errors.substr(messagePrefix.size(), run.errors.size() - messagePrefix.size() - 1);
    std::string reason;
    require(unescaped(shown, &reason) && reason == error,
            "the message is the parser's reason, control characters and backslashes escaped");
}

// The frame ranges: ascending, neither overlapping nor touching, each forwards from frame 0 or
// later; one picture at most on standard output.
static void checkFrames(const Options &options)
{
    require(!options.frames.empty(), "some frame is drawn");
    for (size_t i = 0; i < options.frames.size(); ++i) {
        const FrameRange &range = options.frames[i];
        require(range.first >= 0 && range.first <= range.last,
                "a range runs forwards from frame 0 or later");
        require(i == 0 || (long long)options.frames[i - 1].last + 1 < range.first,
                "the ranges ascend, neither overlapping nor touching");
        require(range.first == 0 || !holdsFrame(options.frames, range.first - 1),
                "the frame before a range is not drawn");
        require(range.last == INT_MAX || !holdsFrame(options.frames, range.last + 1),
                "the frame after a range is not drawn");
    }
    require(options.output != standardOutputName || options.animate ||
                frameCount(options.frames) == 1,
            "standard output takes one picture");
}

// An accepted size: at least 1x1, and refused by a GL exactly when beyond its limits, with a
// message of one line that names it.
static void checkSize(const Options &options)
{
    require(options.width >= 1 && options.height >= 1, "a size of at least 1x1");
    const std::string named =
        "--size \"" + std::to_string(options.width) + "x" + std::to_string(options.height) + "\": ";
    for (const DrawLimits &limits : limitsTried) {
        const bool fits =
            options.width <= limits.width && options.height <= limits.height &&
            (limits.pixels == 0 || (long long)options.width * options.height <= limits.pixels);
        const std::string problem = sizeProblem(options.width, options.height, limits);
        require(problem.empty() == fits,
                "a size is refused exactly when it is beyond the GL's limits");
        require(fits || (problem.rfind(named, 0) == 0 && problem.find('\n') == std::string::npos),
                "a size refused for the GL's limits is named, on one line");
    }
}

// The passes drawn: one to all of them, and in an animation more than the stencil mask alone,
// which the animation's palette cannot show.
static void checkPasses(const Options &options)
{
    require(options.passes >= 1 && options.passes <= passCount, "one to all of the passes drawn");
    require(!options.animate || options.passes > 1, "an animation draws more than the mask");
}

// The still files: one frame goes to the output path itself; several go into its folder, one
// name each, which maps back to its frame. Every frame of a short range is named, and the ends
// of a long one, so that the names counted equal the frames when all were named. Any argument
// that the naming takes for a frame's file name is that frame's name.
static void checkStillNames(const Options &options, const std::vector<std::string> &arguments)
{
    const std::string folder = options.output.substr(0, options.output.rfind('/') + 1);
    const long long count = frameCount(options.frames);
    if (count == 1)
        require(stillPath(options, options.frames.front().first) == options.output,
                "a single frame goes to the output path itself");
    else {
        std::set<std::string> names;
        long long named = 0;
        for (const FrameRange &range : options.frames)
            for (long long frame = range.first; frame <= range.last; ++frame) {
                if (frame == (long long)range.first + namedFramesPerEnd &&
                    range.last - frame >= namedFramesPerEnd)
                    frame = range.last - namedFramesPerEnd + 1;
                const std::string path = stillPath(options, (int)frame);
                require(path.compare(0, folder.size(), folder) == 0 &&
                            path.find('/', folder.size()) == std::string::npos,
                        "every frame's file is in the output path's folder");
                int back = -1;
                require(frameOfName(options.output, path.substr(folder.size()), &back) &&
                            back == frame,
                        "a frame's file name maps back to that frame");
                names.insert(path);
                ++named;
            }
        require(names.size() == (size_t)named, "no two frames share a file");
        const bool allNamed =
            std::all_of(options.frames.begin(), options.frames.end(), [](const FrameRange &range) {
                return (long long)range.last - range.first < 2 * namedFramesPerEnd;
            });
        require(!allNamed || named == count, "the frames counted are the frames the ranges hold");
    }
    Options everyFrame = options;
    everyFrame.frames = { { 0, INT_MAX } };
    for (const std::string &argument : arguments) {
        int frame = -1;
        require(!frameOfName(options.output, argument, &frame) ||
                    stillPath(everyFrame, frame) == folder + argument,
                "a name taken for a frame's file is that frame's name");
    }
}

bool checkCommandLine(const std::vector<std::string> &arguments, Options *options)
{
    checkedLine = shownArguments(arguments);
    std::string error;
    const bool taken = withArgv(arguments, [&](int argc, char **argv) {
        return parseOptions(argc, argv, options, &error);
    });
    if (!taken) {
        checkRefusal(arguments, error);
        return false;
    }
    require(!options->output.empty(), "an output path");
    checkFrames(*options);
    checkSize(*options);
    checkPasses(*options);
    checkStillNames(*options, arguments);
    return true;
}
