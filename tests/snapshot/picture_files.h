// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The tool's pictures read back into the layout glReadPixels gives: 8-bit RGBA, bottom row first.
#ifndef QUILLMERE_PICTURE_FILES_H
#define QUILLMERE_PICTURE_FILES_H

#include <string>
#include <vector>

// A picture's size in pixels and its pixels, width * height * 4 bytes, bottom row first.
struct Picture {
    int width;
    int height;
    std::vector<unsigned char> rgba;
};

// An animated GIF as a viewer shows it: its screen size, every frame composed over the ones
// before it, how long each shows (hundredths of a second), and whether it repeats for ever.
struct Animation {
    int width;
    int height;
    std::vector<Picture> frames;
    std::vector<int> delays;
    bool loopsForever;
};

// Decodes a PNG file with libpng; returns false with the reason in *error.
bool readPng(const std::string &path, Picture *picture, std::string *error);

// Decodes a GIF file with giflib; returns false with the reason in *error.
bool readGif(const std::string &path, Animation *animation, std::string *error);

#endif
