// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The animation's one palette of 256 colours, fixed for the scene: black, the bare floor's
// grey, shades from red to blue for the cube, and the same shades seen through the floor.
#ifndef QUILLMERE_SNAPSHOT_PALETTE_H
#define QUILLMERE_SNAPSHOT_PALETTE_H

// Colours in the palette.
static const int paletteSize = 256;

// The palette as red, green, blue bytes, colour after colour.
const unsigned char *paletteColours(void);

// The index of the palette colour nearest to (red, green, blue).
unsigned char paletteIndex(unsigned char red, unsigned char green, unsigned char blue);

#endif
