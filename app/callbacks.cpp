// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The GL set-up and the shell's callbacks: projection on resize, and the two ways to quit.
#include "app/app.h"

#include <stdlib.h>

#include "camera/camera.h"
#include "gles.h"
#include "scene/scene.h"

void init(void)
{
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepthf(1.0f);
    glClearStencil(0);
    glEnableClientState(GL_VERTEX_ARRAY);
    // GL reads the table afresh at every draw with the colour array enabled; drawCube enables it.
    glColorPointer(4, GL_FLOAT, 0, cubeColors);
    glEnable(GL_CULL_FACE);
    glShadeModel(GL_SMOOTH);
}

void reshape(int width, int height)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glViewport(0, 0, width, height);
    // A zero height gives an infinite aspect and an empty viewport: nothing is drawn until the
    // next real size, and nothing fails.
    perspective(fieldOfView, (float)width / (float)height, nearPlane, farPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void special(int key, int, int)
{
    if (key == GLUT_KEY_UP)
        exit(0);
}

void menu(int value)
{
    if (value == quitEntry)
        exit(0);
}
