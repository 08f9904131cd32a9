// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The most bytes the picture writers can write, against what they write for pixels that their
// compressors cannot shrink: never more than the bound, and close to it.
#include <stdio.h>
#include <stdlib.h>

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "snapshot/gif_file.h"
#include "snapshot/palette.h"
#include "snapshot/png_file.h"
#include "tests/case_name.h"

namespace {

// Collects what a writer writes to a stream in memory.
struct MemoryStream {
    char *bytes = nullptr;
    size_t size = 0;
    FILE *stream = open_memstream(&bytes, &size);
    ~MemoryStream()
    {
        if (stream)
            fclose(stream);
        free(bytes);
    }
    // The bytes written so far.
    size_t written()
    {
        fflush(stream);
        return size;
    }
};

// width x height pixels of bytes chosen at random, with alpha, as the GL gives them: deflate
// finds nothing to repeat in them.
std::vector<unsigned char> byteNoise(int width, int height, std::mt19937 *random)
{
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<unsigned char> rgba((size_t)width * (size_t)height * 4);
    for (unsigned char &channel : rgba)
        channel = (unsigned char)byte(*random);
    return rgba;
}

// width x height pixels of palette colours in which, read as giflib reads them (top row first),
// no two neighbours repeat a pair of colours that came before them: LZW then finds no string of
// two in its table, and sends a code for every pixel. Run j of 256 pixels steps through the
// indices by 2j + 1, an odd step, which meets every index once; the 128 odd steps give 32768
// pixels of pairs all different, far more than giflib's table holds between two clear codes.
std::vector<unsigned char> lzwWorstCase(int width, int height)
{
    std::vector<unsigned char> rgba((size_t)width * (size_t)height * 4);
    for (int n = 0; n < width * height; ++n) {
        const int step = 2 * (n / paletteSize % (paletteSize / 2)) + 1;
        const unsigned char *colour = paletteColours() + 3 * (n % paletteSize * step % paletteSize);
        // The rows as the GL gives them, bottom first.
        unsigned char *pixel = &rgba[((size_t)(height - 1 - n / width) * (size_t)width + (size_t)(n % width)) * 4];
        pixel[0] = colour[0];
        pixel[1] = colour[1];
        pixel[2] = colour[2];
        pixel[3] = 255;
    }
    return rgba;
}

struct BoundCase {
    const char *name;
    int width;
    int height;
    int frames;            // of the animation
    double pngCloseness;   // the least share of its bound that the noise must take, as a PNG
    double gifCloseness;   // and as an animation
};

class WriterBound : public ::testing::TestWithParam<BoundCase> {};

TEST_P(WriterBound, HoldsEveryPngOfNoiseAndIsClose)
{
    const BoundCase &c = GetParam();
    std::mt19937 random(1);
    MemoryStream file;
    std::string error;
    ASSERT_TRUE(writePng(file.stream, byteNoise(c.width, c.height, &random), c.width, c.height, &error)) << error;

    const unsigned long long bound = pngBound(c.width, c.height);
    EXPECT_LE(file.written(), bound);
    EXPECT_GE((double)file.written(), c.pngCloseness * (double)bound) << file.written() << " of " << bound;
}

TEST_P(WriterBound, HoldsTheGifOfLzwsWorstCaseAndIsClose)
{
    const BoundCase &c = GetParam();
    MemoryStream file;
    std::string error;
    ASSERT_TRUE(gifBegin(file.stream, c.width, c.height, &error)) << error;
    for (int frame = 0; frame < c.frames; ++frame)
        ASSERT_TRUE(gifAddFrame(lzwWorstCase(c.width, c.height), &error)) << error;
    ASSERT_TRUE(gifEnd(&error)) << error;

    const unsigned long long bound = gifBound(c.width, c.height, c.frames);
    EXPECT_LE(file.written(), bound);
    EXPECT_GE((double)file.written(), c.gifCloseness * (double)bound) << file.written() << " of " << bound;
}

// One pixel, where the files' fixed parts are nearly all; a row of about one IDAT chunk; a
// column, whose filter bytes deflate shrinks a little; the device's screen, where noise takes all
// but a few bytes of the PNG bound. LZW's codes start at 9 bits and reach 12 only after 2048 new
// strings, so even LZW's worst case stays about a twentieth under a bound of 12 bits a code.
INSTANTIATE_TEST_SUITE_P(
    Sizes, WriterBound,
    ::testing::Values(BoundCase{ "onePixel", 1, 1, 1, 0.9, 0.99 }, BoundCase{ "oneRow", 2730, 1, 2, 0.99, 0.9 },
                      BoundCase{ "oneColumn", 1, 5000, 2, 0.85, 0.9 },
                      BoundCase{ "deviceScreen", 240, 320, 3, 0.99, 0.93 }),
    CaseName());

}  // namespace
