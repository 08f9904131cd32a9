// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The least windowed GLUT program: the demo's GLUT set-up and frame-buffer request, and a frame
// that only clears and swaps. It is the yardstick for the demo's frame rate, start-up time and
// memory in the same X server.
#include <stdlib.h>

#include "app/app.h"
#include "gles.h"

// Clears colour, depth and stencil and presents the frame.
static void clearAndSwap(void)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glutSwapBuffers();
}

// Asks for the next frame at once, as the demo's idle does.
static void redisplay(void)
{
    glutPostRedisplay();
}

// The up key quits, as in the demo.
static void quitOnUp(int key, int, int)
{
    if (key == GLUT_KEY_UP)
        exit(0);
}

int main(int argc, char **argv)
{
    glutInit(&argc, argv);
    glutInitDisplayString(displayString);
    glutInitDisplayMode(displayMode);
    glutCreateWindow("Clear and swap");
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glutDisplayFunc(clearAndSwap);
    glutIdleFunc(redisplay);
    glutSpecialFunc(quitOnUp);
    glutMainLoop();
    return 0;
}
