// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The fixed palette and the nearest-colour search into it, remembered per colour.
#include "snapshot/palette.h"

#include <math.h>

#include <cstddef>
#include <vector>

#include "scene/scene.h"

// Shades on the line from red to blue, and as many seen through the floor; with black and the
// grey they fill the palette.
static const int shades = (paletteSize - 2) / 2;

// Red, green, blue of every palette colour; filled on first use.
static unsigned char colours[paletteSize * 3];
static bool coloursMade = false;

// The nearest palette index of every 24-bit colour met so far, and which ones were met.
static std::vector<unsigned char> nearest;
static std::vector<bool> known;

// A channel value in [0, 1] as a byte.
static unsigned char toByte(double value)
{
    return (unsigned char)lround(value * 255.0);
}

// Sets one palette colour from channels in [0, 1].
static void setColour(int index, double red, double green, double blue)
{
    colours[3 * index] = toByte(red);
    colours[3 * index + 1] = toByte(green);
    colours[3 * index + 2] = toByte(blue);
}

// Fills the palette: 0 black, 1 the bare floor's grey, then the cube's shades from red to blue
// (its colours are interpolated between the two), then each shade with the floor's white
// blended over it.
static void makeColours(void)
{
    setColour(0, 0.0, 0.0, 0.0);
    setColour(1, floorAlpha, floorAlpha, floorAlpha);
    for (int k = 0; k < shades; ++k) {
        const double red = 1.0 - (double)k / (shades - 1);
        const double blue = 1.0 - red;
        setColour(2 + k, red, 0.0, blue);
        setColour(2 + shades + k, floorAlpha + (1.0 - floorAlpha) * red, floorAlpha,
                  floorAlpha + (1.0 - floorAlpha) * blue);
    }
    coloursMade = true;
}

const unsigned char *paletteColours(void)
{
    if (!coloursMade)
        makeColours();
    return colours;
}

// The palette index at the least squared distance from (red, green, blue).
static unsigned char search(int red, int green, int blue)
{
    const unsigned char *palette = paletteColours();
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < paletteSize; ++i) {
        const long dr = red - palette[3 * i];
        const long dg = green - palette[3 * i + 1];
        const long db = blue - palette[3 * i + 2];
        const long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return (unsigned char)best;
}

unsigned char paletteIndex(unsigned char red, unsigned char green, unsigned char blue)
{
    if (nearest.empty()) {
        nearest.resize(1 << 24);
        known.resize(1 << 24);
    }
    const size_t key = (size_t)red << 16 | (size_t)green << 8 | blue;
    if (!known[key]) {
        nearest[key] = search(red, green, blue);
        known[key] = true;
    }
    return nearest[key];
}
