// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib
//
// What quillmere-snapshot promises of any command line, checked in the fuzz targets' process:
// the parse of the options, the still files' names and the size limits, and, on bad input, the
// tool's own main with its exit status and its one line of message. Nothing is drawn or
// written: main runs only on command lines that the parser refuses.
#ifndef QUILLMERE_FUZZ_COMMAND_LINE_CHECKS_H
#define QUILLMERE_FUZZ_COMMAND_LINE_CHECKS_H

#include <string>
#include <vector>

#include "snapshot/options.h"

// Parses arguments (without the program's name) as the tool does and checks every promise about
// the outcome; a broken one aborts with a message, so that libFuzzer keeps the input. Returns
// whether the arguments were taken, with the options in *options.
bool checkCommandLine(const std::vector<std::string> &arguments, Options *options);

// Aborts with what broke and the arguments being checked, unless holds.
void require(bool holds, const char *what);

#endif
