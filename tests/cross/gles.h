// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The GL and GLUT that the camera and the scene see in the arithmetic test program: declarations
// of the calls they make, with OpenGL ES 1.x's types and values, and no library behind them. It
// stands in for the project's gles.h because this directory comes first on the include path.
#ifndef QUILLMERE_GLES_H
#define QUILLMERE_GLES_H

typedef unsigned int GLenum;
typedef unsigned int GLbitfield;
typedef unsigned int GLuint;
typedef int GLint;
typedef int GLsizei;
typedef unsigned char GLboolean;
typedef float GLfloat;

#define GL_FALSE 0
#define GL_TRUE 1
#define GL_DEPTH_BUFFER_BIT 0x00000100
#define GL_STENCIL_BUFFER_BIT 0x00000400
#define GL_COLOR_BUFFER_BIT 0x00004000
#define GL_TRIANGLE_STRIP 0x0005
#define GL_EQUAL 0x0202
#define GL_ALWAYS 0x0207
#define GL_SRC_ALPHA 0x0302
#define GL_ONE_MINUS_SRC_ALPHA 0x0303
#define GL_FRONT 0x0404
#define GL_BACK 0x0405
#define GL_STENCIL_TEST 0x0B90
#define GL_BLEND 0x0BE2
#define GL_FLOAT 0x1406
#define GL_KEEP 0x1E00
#define GL_REPLACE 0x1E01
#define GL_COLOR_ARRAY 0x8076

extern "C" {
void glBlendFunc(GLenum sfactor, GLenum dfactor);
void glClear(GLbitfield mask);
void glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
void glColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha);
void glCullFace(GLenum mode);
void glDepthMask(GLboolean flag);
void glDisable(GLenum cap);
void glDisableClientState(GLenum array);
void glDrawArrays(GLenum mode, GLint first, GLsizei count);
void glEnable(GLenum cap);
void glEnableClientState(GLenum array);
void glFlush(void);
void glLoadIdentity(void);
void glMultMatrixf(const GLfloat *m);
void glPopMatrix(void);
void glPushMatrix(void);
void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z);
void glScalef(GLfloat x, GLfloat y, GLfloat z);
void glStencilFunc(GLenum func, GLint ref, GLuint mask);
void glStencilOp(GLenum fail, GLenum zfail, GLenum zpass);
void glTranslatef(GLfloat x, GLfloat y, GLfloat z);
void glVertexPointer(GLint size, GLenum type, GLsizei stride, const void *pointer);
void glutPostRedisplay(void);
void glutSwapBuffers(void);
}

#endif
