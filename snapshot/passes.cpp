// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The scene's own passes, the first few of them, and the stencil mask made visible: OpenGL ES
// 1.x cannot read the stencil buffer back, so a white square over the whole view is drawn where
// the stencil holds 1.
#include "snapshot/passes.h"

#include "gles.h"
#include "scene/scene.h"

// The whole view in clip coordinates, one strip, counter-clockwise so that culling keeps it.
static const float wholeView[8] = {
    -1.0f, -1.0f,
     1.0f, -1.0f,
    -1.0f,  1.0f,
     1.0f,  1.0f,
};

// Shows the stencil mask in white over the black that the frame was cleared to, and leaves GL as
// a whole frame leaves it: colour and depth writes on, depth test on, stencil test off.
static void showMask(void)
{
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilFunc(GL_EQUAL, 1, 1);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    // The square lies where the floor's depth would be anything; nothing is to hide it.
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    {
        glVertexPointer(2, GL_FLOAT, 0, wholeView);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
}

void drawFirstPasses(int count)
{
    if (count == passCount) {
        display();
        return;
    }
    beginFrame();
    for (int pass = 0; pass < count; ++pass)
        framePasses[pass]();
    if (count == 1)
        showMask();
}
