// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The progress line, drawn with a carriage return and erased to its end with the terminal's
// "erase in line" (ESC [ K), which also clears a ^C that the terminal echoed after it.
#include "snapshot/progress.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include "snapshot/figures.h"

// How long a run goes before the line first shows, and the least time between two redraws,
// seconds.
static const double firstShow = 1.0;
static const double redrawInterval = 0.25;

// Back to the line's start; and from there, the rest of the line erased.
static const char lineStart[] = "\r";
static const char eraseToEnd[] = "\x1b[K";

// The terminal type that takes no control sequences at all.
static const char dumbTerminal[] = "dumb";

// The run's state: whether the line may show, whether it shows, the frames in all, and the
// clock at the start and at the last redraw (seconds).
static bool lineWanted = false;
static bool lineShown = false;
static long long frameTotal = 0;
static double startTime = 0.0;
static double lastDrawn = 0.0;

// The monotonic clock, seconds.
static double now(void)
{
    timespec clock;
    clock_gettime(CLOCK_MONOTONIC, &clock);
    return (double)clock.tv_sec + (double)clock.tv_nsec * 1e-9;
}

// The terminal's width in columns; 0 when it does not say.
static size_t terminalWidth(void)
{
    winsize size = {};
    return ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

bool progressDue(double elapsed, double sinceDrawn)
{
    return elapsed >= firstShow && sinceDrawn >= redrawInterval;
}

std::string progressLine(long long done, long long total, double elapsed, size_t width)
{
    const double rate = (double)done / elapsed;
    const long long percent = done * 100 / total;
    std::string line = countText((unsigned long long)done) + " of " + countText((unsigned long long)total) +
                       " frames (" + std::to_string(percent) + "%), ";
    char rateText[32];
    snprintf(rateText, sizeof rateText, rate < 10 ? "%.1f" : "%.0f", rate);
    // Rounded up, so that "0 s" never shows while frames are left.
    line += std::string(rateText) + " a second, about " + durationText(ceil((double)(total - done) / rate)) +
            " left";
    // A line as wide as the terminal would wrap, and the carriage return would only go back to
    // the start of its last part.
    if (width > 1 && line.size() >= width)
        line.resize(width - 1);
    return line;
}

bool terminalErases(const char *term)
{
    return term && *term && strcmp(term, dumbTerminal) != 0;
}

void progressStart(long long total, bool wanted)
{
    lineWanted = wanted && isatty(STDERR_FILENO) && terminalErases(getenv("TERM"));
    lineShown = false;
    frameTotal = total;
    startTime = now();
    lastDrawn = startTime;
}

void progressUpdate(long long done)
{
    if (!lineWanted)
        return;
    const double time = now();
    if (!progressDue(time - startTime, time - lastDrawn))
        return;
    const std::string line = progressLine(done, frameTotal, time - startTime, terminalWidth());
    fputs((lineStart + line + eraseToEnd).c_str(), stderr);
    lineShown = true;
    lastDrawn = time;
}

void progressEnd(void)
{
    if (lineShown)
        fputs((std::string(lineStart) + eraseToEnd).c_str(), stderr);
    lineShown = false;
}
