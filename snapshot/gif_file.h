// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// Frames as one animated GIF that browsers loop forever.
#ifndef QUILLMERE_SNAPSHOT_GIF_FILE_H
#define QUILLMERE_SNAPSHOT_GIF_FILE_H

#include <stdio.h>

#include <string>
#include <vector>

// Starts an animation of width x height frames on stream: the header, the palette and the
// instruction to loop forever.
bool gifBegin(FILE *stream, int width, int height, std::string *error);

// Appends a frame, shown for 30 ms. rgba holds its pixels bottom row first, as glReadPixels
// gives them; each is mapped to the nearest palette colour.
bool gifAddFrame(const std::vector<unsigned char> &rgba, std::string *error);

// Ends the animation and releases giflib's state, also after a failure; the stream stays open.
bool gifEnd(std::string *error);

#endif
