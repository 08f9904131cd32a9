// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib
//
// Fuzz target: quillmere-snapshot's whole command line, checked for every promise the tool makes
// of it (command_line_checks.h). An input is the arguments after the program's name, each ended
// by a NUL byte, as execve passes them; bytes after the last NUL are one more argument. A seed is
// made with printf '%s\0' ARGUMENT..., and read with tr '\0' ' ' <FILE.
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "tests/fuzz/command_line_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<std::string> arguments;
    std::string argument;
    for (size_t i = 0; i < size; ++i)
        if (data[i] == '\0') {
            arguments.push_back(argument);
            argument.clear();
        } else
            argument += (char)data[i];
    if (!argument.empty())
        arguments.push_back(argument);
    Options options;
    checkCommandLine(arguments, &options);
    return 0;
}
