// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// Where the still frames go: one PNG file per frame, named after the output path, and the check
// of their destinations, which finds the frames' files by that naming, before any is drawn.
#ifndef QUILLMERE_SNAPSHOT_STILL_FILES_H
#define QUILLMERE_SNAPSHOT_STILL_FILES_H

#include <map>
#include <string>

#include "snapshot/options.h"
#include "snapshot/pending_file.h"

// Where frame goes among the stills the options ask for: the output path itself for one frame,
// the path with "-N" put before its extension for several.
std::string stillPath(const Options &options, int frame);

// Whether name, a file name in the output path's folder, is where one of several PNG frames
// goes (stillPath's name part), and for which frame.
bool frameOfName(const std::string &output, const std::string &name, int *frame);

// Checks the destination of every still before any is drawn, into *checked by frame number. A
// frame's file that does not exist yet needs only its folder checked, which the first frame's
// check does; so beside it only the names the folder already holds are looked at, however many
// frames there are.
bool checkStills(const Options &options, std::map<int, PendingFile> *checked, std::string *error);

#endif
