// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// Definitions for the GL and GLUT calls of the camera and the scene. glMultMatrixf and
// glTranslatef record what they are given, as the spy of the GL tests does; glutPostRedisplay
// counts; the drawing calls, which these tests do not look at, do nothing.
#include "gl_stand_ins.h"

#include <string.h>

#include "gl_spy.h"
#include "gles.h"

int multMatrixCalls = 0;
float lastMultMatrix[16] = {};
int translateCalls = 0;
float lastTranslate[3] = {};
int drawArraysCalls = 0;
int redisplays = 0;

// Sets every count to zero.
void resetGlSpy()
{
    multMatrixCalls = 0;
    translateCalls = 0;
    drawArraysCalls = 0;
}

// Records the matrix, as sent.
extern "C" void glMultMatrixf(const GLfloat *m)
{
    ++multMatrixCalls;
    memcpy(lastMultMatrix, m, sizeof lastMultMatrix);
}

// Records the translation.
extern "C" void glTranslatef(GLfloat x, GLfloat y, GLfloat z)
{
    ++translateCalls;
    lastTranslate[0] = x;
    lastTranslate[1] = y;
    lastTranslate[2] = z;
}

// Counts the draw.
extern "C" void glDrawArrays(GLenum, GLint, GLsizei)
{
    ++drawArraysCalls;
}

// Counts the request.
extern "C" void glutPostRedisplay(void)
{
    ++redisplays;
}

// The rest of the frame's calls: nothing to record.
extern "C" void glBlendFunc(GLenum, GLenum) {}
extern "C" void glClear(GLbitfield) {}
extern "C" void glColor4f(GLfloat, GLfloat, GLfloat, GLfloat) {}
extern "C" void glColorMask(GLboolean, GLboolean, GLboolean, GLboolean) {}
extern "C" void glCullFace(GLenum) {}
extern "C" void glDepthMask(GLboolean) {}
extern "C" void glDisable(GLenum) {}
extern "C" void glDisableClientState(GLenum) {}
extern "C" void glEnable(GLenum) {}
extern "C" void glEnableClientState(GLenum) {}
extern "C" void glFlush(void) {}
extern "C" void glLoadIdentity(void) {}
extern "C" void glPopMatrix(void) {}
extern "C" void glPushMatrix(void) {}
extern "C" void glRotatef(GLfloat, GLfloat, GLfloat, GLfloat) {}
extern "C" void glScalef(GLfloat, GLfloat, GLfloat) {}
extern "C" void glStencilFunc(GLenum, GLint, GLuint) {}
extern "C" void glStencilOp(GLenum, GLenum, GLenum) {}
extern "C" void glVertexPointer(GLint, GLenum, GLsizei, const void *) {}
extern "C" void glutSwapBuffers(void) {}
