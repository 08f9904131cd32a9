// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The progress of a long run on a terminal: one line on standard error, redrawn in place, with
// the frames done of all, the rate and the time left. Nothing shows when standard error is not
// a terminal, so that scripts and logs see a successful run stay silent.
#ifndef QUILLMERE_SNAPSHOT_PROGRESS_H
#define QUILLMERE_SNAPSHOT_PROGRESS_H

// Starts the clock on a run of total frames; the line may show only if wanted is true and
// standard error is a terminal.
void progressStart(long long total, bool wanted);

// Notes that done frames are finished; once the run has lasted a second, redraws the line a few
// times a second.
void progressUpdate(long long done);

// Erases the line if it shows, so that a message or the shell's prompt starts on a clean line.
void progressEnd(void);

#endif
