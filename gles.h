// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The one header through which the program sees GL and GLUT.
// With QUILLMERE_GLES defined the GL is OpenGL ES 1.x Common (the device's library and the
// offscreen hosts); without it, desktop GL, whose compatibility profile offers every
// OpenGL ES 1.x call the program makes.
#ifndef QUILLMERE_GLES_H
#define QUILLMERE_GLES_H

#ifdef QUILLMERE_GLES
#ifndef FREEGLUT_GLES        // freeglut's OpenGL ES build puts it on the command line itself
#define FREEGLUT_GLES        // freeglut's header then includes <GLES/gl.h>, not desktop GL and GLU
#endif
#else
#define GL_GLEXT_PROTOTYPES  // desktop GL declares glClearDepthf in its extension header
#endif

#include <GL/glut.h>

#if defined(_WIN32) && !defined(QUILLMERE_GLES)
// Windows' opengl32 exports OpenGL 1.1 only, which has glClearDepth (double) but no glClearDepthf.
static inline void glClearDepthf(GLclampf depth)
{
    glClearDepth(depth);
}
#endif

#endif
