// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The tool's command line: which frames to draw, at which size, and where to write them.
#ifndef QUILLMERE_SNAPSHOT_OPTIONS_H
#define QUILLMERE_SNAPSHOT_OPTIONS_H

#include <string>
#include <vector>

// Frames first to last, both included; frame N is drawn after N idle calls from the initial pose.
struct FrameRange {
    int first;
    int last;
};

// What the command line asks for, with the defaults filled in.
struct Options {
    int width;                       // picture width, pixels
    int height;                      // picture height, pixels
    std::vector<FrameRange> frames;  // ascending, neither overlapping nor touching
    bool animate;                    // one animated GIF instead of a PNG per frame
    std::string output;              // the file, or the pattern for several PNG files
    bool help;                       // show the help and draw nothing
    bool version;                    // show the name and version and draw nothing
    bool quiet;                      // no progress line, even on a terminal
    int passes;                      // the frame's passes drawn, 1 to passCount; all by default
};

// The --help text.
std::string helpText(void);

// The --version text: the tool's name, the project's and its version.
std::string versionText(void);

// Reads the arguments into *options. On bad input returns false with a one-line reason that
// names the bad value in *error.
bool parseOptions(int argc, char **argv, Options *options, std::string *error);

// How many frames the ranges hold.
long long frameCount(const std::vector<FrameRange> &frames);

// Reads a whole number of decimal digits and nothing else, up to INT_MAX. On failure says why
// in *why, naming the text.
bool parseNumber(const std::string &text, int *value, std::string *why);

// Whether the ranges hold frame.
bool holdsFrame(const std::vector<FrameRange> &frames, int frame);

#endif
