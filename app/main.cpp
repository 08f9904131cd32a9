// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// Start-up: GLUT, the frame buffer the scene needs, the window, the callbacks and the menu;
// then the GLUT main loop, which does not return.
#include "app/app.h"

#include "gles.h"
#include "scene/scene.h"

int main(int argc, char **argv)
{
    glutInit(&argc, argv);
    glutInitDisplayString(displayString);
    glutInitDisplayMode(displayMode);
    glutCreateWindow("Quillmere");
    init();

    glutDisplayFunc(display);
    glutReshapeFunc(reshape);
    glutSpecialFunc(special);
    glutIdleFunc(idle);

    glutCreateMenu(menu);
    glutAddMenuEntry("Quit", quitEntry);
    glutAttachMenu(GLUT_LEFT_BUTTON);

    glutMainLoop();
    return 0;
}
