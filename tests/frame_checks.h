// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// What a frame of the scene must show, checked region by region against the geometry projected
// with the matrices the program itself uses.
#ifndef QUILLMERE_FRAME_CHECKS_H
#define QUILLMERE_FRAME_CHECKS_H

#include <string>
#include <vector>

// A window size and the projection and view matrices drawn with at that size.
struct FrameView {
    int width;
    int height;
    float projection[16];
    float modelview[16];
};

// The matrices that reshape(width, height) and display's lookAt make, read back from the
// current GL context. Leaves the modelview matrix current with the identity loaded.
FrameView frameView(int width, int height);

// What the frame must show at this pose for this view; one line per failed check, none when
// the frame is right. rgba holds width * height pixels, bottom row first.
std::vector<std::string> checkFrame(const std::vector<unsigned char> &rgba, const FrameView &view,
                                    float cubeHeight, float xrot, float yrot);

// How many pixels the mirror image would cover outside the floor if the stencil did not cut it.
int mirrorPixelsOutsideFloor(const FrameView &view, float cubeHeight, float xrot, float yrot);

// How many pixels where only the mirror image could reach, outside the floor and the real cube,
// are not black in the frame.
int litPixelsWhereOnlyTheMirrorReaches(const std::vector<unsigned char> &rgba, const FrameView &view,
                                       float cubeHeight, float xrot, float yrot);

#endif
