// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// quillmere-snapshot: draws chosen frames of the scene in an offscreen OpenGL ES 1.1 context,
// with the program's own init, reshape, display and idle, and writes them as PNG pictures or
// as one animated GIF.
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <map>
#include <string>
#include <vector>

#include "app/app.h"
#include "gles.h"
#include "offscreen/offscreen.h"
#include "scene/scene.h"
#include "snapshot/gif_file.h"
#include "snapshot/options.h"
#include "snapshot/passes.h"
#include "snapshot/pending_file.h"
#include "snapshot/png_file.h"
#include "snapshot/progress.h"
#include "snapshot/room.h"
#include "snapshot/size_limits.h"
#include "snapshot/still_files.h"

// Exit statuses: drawing or writing failed; the command line asked for something impossible.
static const int failedStatus = 1;
static const int badInputStatus = 2;

// The signals after which the tool stops, removing what it has written so far.
static const int stopSignals[] = { SIGINT, SIGTERM, SIGHUP };

// How many times the first frame's bytes that each frame is reckoned to take where the room
// is short of the worst case: the frames of one bounce take up to 1.7 times the first's.
static const unsigned long long estimateMargin = 2;

// How the room check's estimate is made, as its message says.
static const char estimateSource[] = "twice the first frame's bytes a frame";

// The run's state, all in this block: the stop signal, the steps taken and the files.

// The stop signals as a set, for blocking them while the files are put in place.
static sigset_t stopSet;

// The signal that asked the tool to stop; 0 while none has.
static volatile sig_atomic_t stopSignal = 0;

// Idle calls made so far: display draws this frame next.
static int stepsTaken = 0;

// Every file started so far: a temporary until all are complete, or a destination written
// directly. Only DiscardUnplaced cleans it up.
static std::vector<PendingFile> pending;

// The still frames whose destinations were checked before drawing began, not yet started. Only
// DiscardUnplaced cleans them up.
static std::map<int, PendingFile> checkedStills;

// On every way out of the scope it guards, closes the streams of the run's files and removes
// their temporaries; a file already in place (committed and settled) has neither left. It runs
// before main ends the tool by a stop signal, which no destructor of static storage would.
struct DiscardUnplaced {
    ~DiscardUnplaced()
    {
        for (PendingFile &file : pending)
            pendingDiscard(&file);
        for (auto &checked : checkedStills)
            pendingDiscard(&checked.second);
    }
};

// Notes the signal; the drawing stops at its next step.
static void onSignal(int number)
{
    stopSignal = number;
}

// The text with backslashes and control characters escaped (\\, \n, \t, \r, \x1b), so that
// a value such as a file name cannot break a message's one line.
static std::string printable(const std::string &text)
{
    std::string shown;
    for (const char c : text) {
        const unsigned char byte = (unsigned char)c;
        if (c == '\\')
            shown += "\\\\";
        else if (c == '\n')
            shown += "\\n";
        else if (c == '\t')
            shown += "\\t";
        else if (c == '\r')
            shown += "\\r";
        else if (byte < 0x20 || byte == 0x7f) {
            char hex[8];
            snprintf(hex, sizeof hex, "\\x%02x", byte);
            shown += hex;
        } else
            shown += c;
    }
    return shown;
}

// Prints message as the tool's one line of error, on a line of its own, and gives back status.
static int report(const std::string &message, int status)
{
    progressEnd();
    fprintf(stderr, "quillmere-snapshot: %s\n", printable(message).c_str());
    return status;
}

// The message for a stop by signal number.
static std::string stopped(int number)
{
    return std::string("stopped: ") + strsignal(number);
}

// Calls step for every frame of the ranges in ascending order, until one returns false, and
// counts each done in the progress line.
template <typename Step>
static bool eachFrame(const std::vector<FrameRange> &frames, Step step)
{
    long long done = 0;
    for (const FrameRange &range : frames)
        // Counted in long long: the last frame may be INT_MAX.
        for (long long frame = range.first; frame <= range.last; ++frame) {
            if (!step((int)frame))
                return false;
            progressUpdate(++done);
        }
    return true;
}

// Advances the pose by idle calls until display draws frame; fails if a signal comes first.
static bool stepTo(int frame, std::string *error)
{
    while (stepsTaken < frame) {
        if (stopSignal) {
            *error = stopped(stopSignal);
            return false;
        }
        idle();
        ++stepsTaken;
    }
    return true;
}

// Draws frame, as it stands after the passes the options ask for, and reads its pixels back.
static bool drawFrame(int frame, const Options &options, std::vector<unsigned char> *rgba,
                      std::string *error)
{
    if (!stepTo(frame, error))
        return false;
    drawFirstPasses(options.passes);
    *rgba = offscreenPixels(options.width, options.height);
    const GLenum code = glGetError();
    if (code != GL_NO_ERROR) {
        char hex[16];
        snprintf(hex, sizeof hex, "0x%04X", code);
        *error = "GL error " + std::string(hex) + " while drawing frame " + std::to_string(frame);
        return false;
    }
    return true;
}

// Starts frame's file: the one checked before drawing, or a new file checked now.
static bool startStill(const Options &options, int frame, std::string *error)
{
    PendingFile file;
    const auto checked = checkedStills.find(frame);
    if (checked != checkedStills.end()) {
        file = checked->second;
        checkedStills.erase(checked);
    } else if (!pendingCheck(stillPath(options, frame), &file, error))
        return false;
    pending.push_back(file);
    return pendingOpen(&pending.back(), error);
}

// The room that a checked file to be swapped into place needs in its folder.
static FolderNeed fileNeed(const PendingFile &file)
{
    const std::string folder = folderOf(file.target);
    return FolderNeed{ folder, 1, file.target.size() - folder.size() };
}

// The room that the stills need in their folders, every file kept until all are in place: the
// checked ones where their checks found them, the rest new beside the output path. A device, a
// FIFO or standard output needs none.
static std::vector<FolderNeed> stillNeeds(const Options &options)
{
    std::vector<FolderNeed> needs;
    for (const auto &checked : checkedStills)
        if (checked.second.kind == PendingKind::replace)
            needs.push_back(fileNeed(checked.second));
    // The last frame's name has the most digits.
    const std::string last = stillPath(options, options.frames.back().last);
    const std::string folder = folderOf(last);
    needs.push_back(FolderNeed{ folder, frameCount(options.frames) - (long long)checkedStills.size(),
                                last.size() - folder.size() });
    return needs;
}

// The bytes that write puts on a stream in memory; fails with write's reason.
template <typename Write>
static bool bytesInMemory(Write write, unsigned long long *bytes, std::string *error)
{
    char *buffer = nullptr;
    size_t size = 0;
    FILE *stream = open_memstream(&buffer, &size);
    if (!stream) {
        *error = std::string("cannot estimate the room: ") + strerror(errno);
        return false;
    }
    const bool written = write(stream);
    fclose(stream);
    free(buffer);
    *bytes = size;
    return written;
}

// The bytes that each still is reckoned to take: its first frame's PNG, drawn and written in
// memory, estimateMargin times over.
static bool stillEstimate(const Options &options, unsigned long long *bytes, std::string *error)
{
    std::vector<unsigned char> rgba;
    if (!drawFrame(options.frames.front().first, options, &rgba, error))
        return false;
    unsigned long long first = 0;
    if (!bytesInMemory([&](FILE *stream) { return writePng(stream, rgba, options.width, options.height, error); },
                       &first, error))
        return false;
    *bytes = first * estimateMargin;
    return true;
}

// The bytes that the animation is reckoned to take: its own parts, and for each frame the first
// frame's bytes, drawn and written in memory, estimateMargin times over.
static bool animationEstimate(const Options &options, unsigned long long *bytes, std::string *error)
{
    std::vector<unsigned char> rgba;
    if (!drawFrame(options.frames.front().first, options, &rgba, error))
        return false;
    // The animation without a frame, and with the first.
    unsigned long long frames[2] = { 0, 0 };
    for (int count = 0; count < 2; ++count) {
        const bool written = bytesInMemory([&](FILE *stream) {
            std::string why;
            const bool drawn = gifBegin(stream, options.width, options.height, &why) &&
                               (count == 0 || gifAddFrame(rgba, &why));
            if (!gifEnd(&why) || !drawn) {
                *error = "cannot estimate the room: " + why;
                return false;
            }
            return true;
        }, &frames[count], error);
        if (!written)
            return false;
    }
    const unsigned long long frameBytes = frames[1] - frames[0];
    *bytes = frames[0] + (unsigned long long)frameCount(options.frames) * frameBytes * estimateMargin;
    return true;
}

// The message for a writer's failure on the newest pending file.
static std::string writeFailure(const std::string &why)
{
    return "cannot write \"" + pending.back().path + "\": " + why;
}

// Draws every frame and writes each as a PNG file: the output path itself for one frame, the
// path with the frame number put in for several.
static bool writeStills(const Options &options, std::string *error)
{
    const auto estimate = [&](unsigned long long *bytes, std::string *why) {
        return stillEstimate(options, bytes, why);
    };
    return checkStills(options, &checkedStills, error) &&
           checkRoom(stillNeeds(options), pngBound(options.width, options.height), estimate, estimateSource,
                     error) &&
           eachFrame(options.frames, [&](int frame) {
        std::vector<unsigned char> rgba;
        if (!drawFrame(frame, options, &rgba, error) || !startStill(options, frame, error))
            return false;
        if (!writePng(pending.back().stream, rgba, options.width, options.height, error)) {
            *error = writeFailure(*error);
            return false;
        }
        return pendingFinish(&pending.back(), error);
    });
}

// Draws every frame into one animated GIF at the output path.
static bool writeAnimation(const Options &options, std::string *error)
{
    PendingFile file;
    if (!pendingCheck(options.output, &file, error))
        return false;
    pending.push_back(file);
    const auto estimate = [&](unsigned long long *bytes, std::string *why) {
        return animationEstimate(options, bytes, why);
    };
    if (file.kind == PendingKind::replace &&
        !checkRoom({ fileNeed(file) }, gifBound(options.width, options.height, frameCount(options.frames)),
                   estimate, estimateSource, error))
        return false;
    if (!pendingOpen(&pending.back(), error))
        return false;
    // giflib's reason when writing fails; drawing failures go to *error directly.
    std::string why;
    const bool drawn = gifBegin(pending.back().stream, options.width, options.height, &why) &&
                       eachFrame(options.frames, [&](int frame) {
                           std::vector<unsigned char> rgba;
                           return drawFrame(frame, options, &rgba, error) && gifAddFrame(rgba, &why);
                       });
    // Releases giflib's state after a failure too; the first failure is the one told.
    std::string endWhy;
    if (!gifEnd(&endWhy) && drawn)
        why = endWhy;
    if (!why.empty()) {
        *error = writeFailure(why);
        return false;
    }
    return drawn && pendingFinish(&pending.back(), error);
}

// The first stop signal waiting while the stop signals are blocked; 0 if none.
static int waitingStop(void)
{
    sigset_t waiting;
    sigpending(&waiting);
    for (int number : stopSignals)
        if (sigismember(&waiting, number))
            return number;
    return 0;
}

// Puts every finished file in place, unless a stop signal has come or comes meanwhile: the
// signals are blocked throughout, and one that waits at the end, or that another thread took,
// puts the older files back. On success they stay blocked, so that a signal after the files
// are in place changes nothing.
static bool commitAll(std::string *error)
{
    sigprocmask(SIG_BLOCK, &stopSet, nullptr);
    if (stopSignal) {
        *error = stopped(stopSignal);
        return false;
    }
    if (!pendingCommit(&pending, error))
        return false;
    const int waiting = stopSignal ? (int)stopSignal : waitingStop();
    if (waiting) {
        pendingRestore(&pending);
        *error = stopped(waiting);
        return false;
    }
    pendingSettle(&pending);
    return true;
}

// Draws every frame, writes the files and puts them in place; on failure none of them is left
// open and no temporary stays behind.
static bool drawAndCommit(const Options &options, std::string *error)
{
    const DiscardUnplaced discard;
    return (options.animate ? writeAnimation(options, error) : writeStills(options, error)) &&
           commitAll(error);
}

// Draws what the options ask for in the open context and writes it, reporting a failure.
static int drawAndWrite(const Options &options)
{
    std::string error;
    DrawLimits limits;
    if (!drawLimits(&limits, &error))
        return report(error, failedStatus);
    const std::string problem = sizeProblem(options.width, options.height, limits);
    if (!problem.empty())
        return report(problem, badInputStatus);
    if (!offscreenResize(options.width, options.height, &error))
        return report("cannot make a " + std::to_string(options.width) + "x" +
                      std::to_string(options.height) + " pbuffer: " + error, failedStatus);
    init();
    reshape(options.width, options.height);

    progressStart(frameCount(options.frames), !options.quiet);
    if (drawAndCommit(options, &error)) {
        progressEnd();
        return 0;
    }
    // A stop signal held back while the files were put in place is taken now.
    sigprocmask(SIG_UNBLOCK, &stopSet, nullptr);
    if (stopSignal)
        error = stopped(stopSignal);
    return report(error, failedStatus);
}

int main(int argc, char **argv)
{
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, &options, &error))
        return report(error, badInputStatus);
    if (options.help || options.version) {
        fputs((options.help ? helpText() : versionText()).c_str(), stdout);
        return 0;
    }
    // Without SA_RESTART, so that a signal also ends a wait for a FIFO's reader.
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigemptyset(&stopSet);
    for (int number : stopSignals) {
        sigaction(number, &action, nullptr);
        sigaddset(&stopSet, number);
    }
    // A file-size limit then makes the write fail with EFBIG, which is reported, instead of
    // killing the tool with its temporary left behind.
    signal(SIGXFSZ, SIG_IGN);
    if (!offscreenOpen(OffscreenApi::gles1, 1, 1, &error))
        return report("cannot open an OpenGL ES 1.1 context: " + error, failedStatus);
    const int status = drawAndWrite(options);
    offscreenClose();
    // Ending by the signal itself tells the caller what stopped the tool; once the files are
    // in place, a late signal no longer counts.
    if (status != 0 && stopSignal) {
        signal(stopSignal, SIG_DFL);
        raise(stopSignal);
    }
    return status;
}
