// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// What the stand-ins for GL and GLUT record beyond the spy's counts (gl_spy.h).
#ifndef QUILLMERE_GL_STAND_INS_H
#define QUILLMERE_GL_STAND_INS_H

// Calls of glutPostRedisplay.
extern int redisplays;

#endif
