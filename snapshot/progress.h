// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The progress of a long run on a terminal: one line on standard error, redrawn in place, with
// the frames done of all, the rate and the time left. Nothing shows when standard error is not
// a terminal, or is one that cannot erase a line, so that scripts, logs and dumb terminals see
// a successful run stay silent.
#ifndef QUILLMERE_SNAPSHOT_PROGRESS_H
#define QUILLMERE_SNAPSHOT_PROGRESS_H

#include <stddef.h>

#include <string>

// Starts the clock on a run of total frames; the line may show only if wanted is true and
// standard error is a terminal that takes control sequences.
void progressStart(long long total, bool wanted);

// Notes that done frames are finished; once the run has lasted a second, redraws the line a few
// times a second.
void progressUpdate(long long done);

// Erases the line if it shows, so that a message or the shell's prompt starts on a clean line.
void progressEnd(void);

// Whether the line is drawn elapsed seconds into the run, sinceDrawn seconds after it was last
// drawn (or the run started).
bool progressDue(double elapsed, double sinceDrawn);

// The line for done of total frames after elapsed seconds, cut to leave the last of width
// columns free (no cut when width is 0, unknown): "1,234 of 10,000 frames (12%), 480 a second,
// about 18 s left".
std::string progressLine(long long done, long long total, double elapsed, size_t width);

// Whether a terminal of type term (the TERM setting; null when unset) can erase a line.
bool terminalErases(const char *term);

#endif
