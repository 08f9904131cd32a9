// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The frame as it stands after its first passes, for a person learning how it is made.
#ifndef QUILLMERE_SNAPSHOT_PASSES_H
#define QUILLMERE_SNAPSHOT_PASSES_H

// Draws the frame's set-up and its first count passes (1 to passCount), as display draws them;
// all of them is display's own frame. After the first, which writes the stencil alone, the mask
// is shown in white on black. GL is left as a whole frame leaves it.
void drawFirstPasses(int count);

#endif
