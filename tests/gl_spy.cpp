// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The recording entry points. Each looks up the real function once, by name, in the libraries
// loaded after the executable.
#include "gl_spy.h"

#include <dlfcn.h>
#include <string.h>

#include <GLES/gl.h>

int multMatrixCalls = 0;
float lastMultMatrix[16] = {};
int translateCalls = 0;
float lastTranslate[3] = {};
int drawArraysCalls = 0;

void resetGlSpy()
{
    multMatrixCalls = 0;
    translateCalls = 0;
    drawArraysCalls = 0;
}

// The next definition of name after this executable's own: the GL library's.
template <typename Function>
static Function realEntry(const char *name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

extern "C" void glMultMatrixf(const GLfloat *m)
{
    static const auto real = realEntry<void (*)(const GLfloat *)>("glMultMatrixf");
    ++multMatrixCalls;
    memcpy(lastMultMatrix, m, sizeof lastMultMatrix);
    real(m);
}

extern "C" void glTranslatef(GLfloat x, GLfloat y, GLfloat z)
{
    static const auto real = realEntry<void (*)(GLfloat, GLfloat, GLfloat)>("glTranslatef");
    ++translateCalls;
    lastTranslate[0] = x;
    lastTranslate[1] = y;
    lastTranslate[2] = z;
    real(x, y, z);
}

extern "C" void glDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    static const auto real = realEntry<void (*)(GLenum, GLint, GLsizei)>("glDrawArrays");
    ++drawArraysCalls;
    real(mode, first, count);
}
