// quillmere-snapshot: draws chosen frames of the scene in an offscreen OpenGL ES 1.1 context,
// with the program's own init, reshape, display and idle, and writes them as PNG pictures or
// as one animated GIF.
#include <signal.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "gles.h"
#include "offscreen/offscreen.h"
#include "scene/scene.h"
#include "snapshot/gif_file.h"
#include "snapshot/limits.h"
#include "snapshot/options.h"
#include "snapshot/pending_file.h"
#include "snapshot/png_file.h"

// Exit statuses: drawing or writing failed; the command line asked for something impossible.
static const int failedStatus = 1;
static const int badInputStatus = 2;

// The signals after which the tool stops, removing what it has written so far.
static const int stopSignals[] = { SIGINT, SIGTERM, SIGHUP };

// The signal that asked the tool to stop; 0 while none has.
static volatile sig_atomic_t stopSignal = 0;

// Idle calls made so far: display draws this frame next.
static int stepsTaken = 0;

// Every file started so far, under its temporary name until all are complete.
static std::vector<PendingFile> pending;

// Notes the signal; the drawing stops at its next step.
static void onSignal(int number)
{
    stopSignal = number;
}

// Prints message as the tool's one line of error and gives back status.
static int report(const std::string &message, int status)
{
    fprintf(stderr, "quillmere-snapshot: %s\n", message.c_str());
    return status;
}

// Calls step for every frame of the ranges in ascending order, until one returns false.
template <typename Step>
static bool eachFrame(const std::vector<FrameRange> &frames, Step step)
{
    for (const FrameRange &range : frames)
        // Counted in long long: the last frame may be INT_MAX.
        for (long long frame = range.first; frame <= range.last; ++frame)
            if (!step((int)frame))
                return false;
    return true;
}

// Advances the pose by idle calls until display draws frame; fails if a signal comes first.
static bool stepTo(int frame, std::string *error)
{
    while (stepsTaken < frame) {
        if (stopSignal) {
            *error = std::string("stopped: ") + strsignal(stopSignal);
            return false;
        }
        idle();
        ++stepsTaken;
    }
    return true;
}

// Draws frame and reads its pixels back.
static bool drawFrame(int frame, const Options &options, std::vector<unsigned char> *rgba,
                      std::string *error)
{
    if (!stepTo(frame, error))
        return false;
    display();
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

// Starts a pending file for path; its stream is pending.back().stream.
static bool startFile(const std::string &path, std::string *error)
{
    PendingFile file;
    if (!pendingOpen(path, &file, error))
        return false;
    pending.push_back(file);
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
    const bool several = frameCount(options.frames) > 1;
    return eachFrame(options.frames, [&](int frame) {
        std::vector<unsigned char> rgba;
        if (!drawFrame(frame, options, &rgba, error) ||
            !startFile(several ? framePath(options.output, frame) : options.output, error))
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
    if (!startFile(options.output, error))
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

// Renames every finished file into place.
static bool commitAll(std::string *error)
{
    for (PendingFile &file : pending)
        if (!pendingCommit(&file, error))
            return false;
    return true;
}

// Draws what the options ask for in the open context and writes it; on failure removes every
// temporary file.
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

    if ((options.animate ? writeAnimation(options, &error) : writeStills(options, &error)) &&
        commitAll(&error))
        return 0;
    for (PendingFile &file : pending)
        pendingDiscard(&file);
    return report(error, failedStatus);
}

int main(int argc, char **argv)
{
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, &options, &error))
        return report(error, badInputStatus);
    if (options.help) {
        fputs(helpText, stdout);
        return 0;
    }
    for (int number : stopSignals)
        signal(number, onSignal);
    if (!offscreenOpen(OffscreenApi::gles1, 1, 1, &error))
        return report("cannot open an OpenGL ES 1.1 context: " + error, failedStatus);
    const int status = drawAndWrite(options);
    offscreenClose();
    // Ending by the signal itself tells the caller what stopped the tool.
    if (stopSignal) {
        signal(stopSignal, SIG_DFL);
        raise(stopSignal);
    }
    return status;
}
