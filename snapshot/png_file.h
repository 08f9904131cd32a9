// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// Frames as PNG pictures.
#ifndef QUILLMERE_SNAPSHOT_PNG_FILE_H
#define QUILLMERE_SNAPSHOT_PNG_FILE_H

#include <stdio.h>

#include <string>
#include <vector>

// Writes a width x height frame to stream as an 8-bit RGB PNG. rgba holds its pixels bottom
// row first, as glReadPixels gives them; alpha is dropped, since the pbuffer has none.
bool writePng(FILE *stream, const std::vector<unsigned char> &rgba, int width, int height,
              std::string *error);

#endif
