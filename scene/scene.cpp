// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The scene's tables, its pose and the four-pass frame.
#include "scene/scene.h"

#include "camera/camera.h"
#include "camera/single_precision.h"
#include "gles.h"

// The floor: a square of side 6 in the plane y = 0, one strip, counter-clockwise from above.
static const float floorVertices[12] = {
    -3.0f, 0.0f,  3.0f,
     3.0f, 0.0f,  3.0f,
    -3.0f, 0.0f, -3.0f,
     3.0f, 0.0f, -3.0f,
};

// The cube of edge 1 about its centre: six faces of one strip each, counter-clockwise from
// outside, the first and last vertex of each strip at opposite corners.
static const float cubeVertices[72] = {
    -0.5f, -0.5f,  0.5f,   // +z
     0.5f, -0.5f,  0.5f,
    -0.5f,  0.5f,  0.5f,
     0.5f,  0.5f,  0.5f,

    -0.5f, -0.5f, -0.5f,   // -z
    -0.5f,  0.5f, -0.5f,
     0.5f, -0.5f, -0.5f,
     0.5f,  0.5f, -0.5f,

    -0.5f, -0.5f,  0.5f,   // -x
    -0.5f,  0.5f,  0.5f,
    -0.5f, -0.5f, -0.5f,
    -0.5f,  0.5f, -0.5f,

     0.5f, -0.5f, -0.5f,   // +x
     0.5f,  0.5f, -0.5f,
     0.5f, -0.5f,  0.5f,
     0.5f,  0.5f,  0.5f,

    -0.5f,  0.5f,  0.5f,   // +y
     0.5f,  0.5f,  0.5f,
    -0.5f,  0.5f, -0.5f,
     0.5f,  0.5f, -0.5f,

    -0.5f, -0.5f,  0.5f,   // -y
    -0.5f, -0.5f, -0.5f,
     0.5f, -0.5f,  0.5f,
     0.5f, -0.5f, -0.5f,
};

// Blue where the corner's x * y * z is positive, red where it is negative, so that every corner
// has one colour in all three of its faces. Alpha 0 throughout.
const float cubeColors[96] = {
    0.0f, 0.0f, 1.0f, 0.0f,   // +z
    1.0f, 0.0f, 0.0f, 0.0f,
    1.0f, 0.0f, 0.0f, 0.0f,
    0.0f, 0.0f, 1.0f, 0.0f,

    1.0f, 0.0f, 0.0f, 0.0f,   // -z
    0.0f, 0.0f, 1.0f, 0.0f,
    0.0f, 0.0f, 1.0f, 0.0f,
    1.0f, 0.0f, 0.0f, 0.0f,

    0.0f, 0.0f, 1.0f, 0.0f,   // -x
    1.0f, 0.0f, 0.0f, 0.0f,
    1.0f, 0.0f, 0.0f, 0.0f,
    0.0f, 0.0f, 1.0f, 0.0f,

    0.0f, 0.0f, 1.0f, 0.0f,   // +x
    1.0f, 0.0f, 0.0f, 0.0f,
    1.0f, 0.0f, 0.0f, 0.0f,
    0.0f, 0.0f, 1.0f, 0.0f,

    1.0f, 0.0f, 0.0f, 0.0f,   // +y
    0.0f, 0.0f, 1.0f, 0.0f,
    0.0f, 0.0f, 1.0f, 0.0f,
    1.0f, 0.0f, 0.0f, 0.0f,

    0.0f, 0.0f, 1.0f, 0.0f,   // -y
    1.0f, 0.0f, 0.0f, 0.0f,
    1.0f, 0.0f, 0.0f, 0.0f,
    0.0f, 0.0f, 1.0f, 0.0f,
};

float xrot = 0.0f;
float yrot = 0.0f;
float cubeHeight = initialHeight;
bool rising = initiallyRising;

void resetPose(void)
{
    xrot = 0.0f;
    yrot = 0.0f;
    cubeHeight = initialHeight;
    rising = initiallyRising;
}

void drawCube(void)
{
    glPushMatrix();
    glEnableClientState(GL_COLOR_ARRAY);
    {
        glTranslatef(0.0f, cubeHeight, 0.0f);
        glRotatef(xrot, 1.0f, 0.0f, 0.0f);
        glRotatef(yrot, 0.0f, 1.0f, 0.0f);
        glVertexPointer(3, GL_FLOAT, 0, cubeVertices);
        for (int first = 0; first < 24; first += 4)
            glDrawArrays(GL_TRIANGLE_STRIP, first, 4);
    }
    glDisableClientState(GL_COLOR_ARRAY);
    glPopMatrix();
}

void display(void)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glLoadIdentity();
    lookAt(eyePosition[0], eyePosition[1], eyePosition[2], 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f);

    // Pass 1: the floor marks its pixels in the stencil buffer and nothing else. It leaves no
    // depth, since the mirror image lies beyond it and would fail the depth test everywhere.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    glEnable(GL_STENCIL_TEST);
    {
        glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
        glStencilFunc(GL_ALWAYS, 1, 1);
        glVertexPointer(3, GL_FLOAT, 0, floorVertices);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

        // Pass 2: the mirror image, drawn only where the floor marked the stencil.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        glStencilFunc(GL_EQUAL, 1, 1);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        glPushMatrix();
        {
            glScalef(1.0f, -1.0f, 1.0f);
            // The reflection reverses every triangle's winding on the screen: the faces turned
            // towards the eye now wind clockwise, so culling front faces keeps exactly those.
            glCullFace(GL_FRONT);
            drawCube();
            glCullFace(GL_BACK);
        }
        glPopMatrix();
    }
    glDisable(GL_STENCIL_TEST);

    // Pass 3: the floor in translucent white over the mirror image and the background.
    glEnable(GL_BLEND);
    {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // drawCube has replaced the vertex pointer.
        glVertexPointer(3, GL_FLOAT, 0, floorVertices);
        glColor4f(1.0f, 1.0f, 1.0f, floorAlpha);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    glDisable(GL_BLEND);

    // Pass 4: the cube itself, unblended, since its colours carry alpha 0.
    drawCube();

    glFlush();
    glutSwapBuffers();
}

void idle(void)
{
    xrot = xrot + xrotStep;
    yrot = yrot + yrotStep;
    stepBounce(&cubeHeight, &rising);
    glutPostRedisplay();
}
