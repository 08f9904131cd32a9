// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The recording entry points. Each looks up the real function once, by name, in the libraries
// loaded after the executable.
#include "gl_spy.h"

#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

#include <GLES/gl.h>

int multMatrixCalls = 0;
float lastMultMatrix[16] = {};
int translateCalls = 0;
float lastTranslate[3] = {};
int drawArraysCalls = 0;
std::vector<std::string> *glCallLog = nullptr;

void resetGlSpy()
{
    multMatrixCalls = 0;
    translateCalls = 0;
    drawArraysCalls = 0;
}

std::string glArgumentText(int value)
{
    return std::to_string(value);
}

std::string glArgumentText(unsigned int value)
{
    return std::to_string(value);
}

std::string glArgumentText(float value)
{
    char text[32];
    snprintf(text, sizeof text, "%g", (double)value);
    return text;
}

std::string glArgumentText(const std::string &value)
{
    return value;
}

// Adds the call to the log, if one is kept.
template <typename... Arguments>
static void note(const char *name, Arguments... arguments)
{
    if (glCallLog)
        glCallLog->push_back(glCallText(name, arguments...));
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
    note("glMultMatrixf");
    memcpy(lastMultMatrix, m, sizeof lastMultMatrix);
    real(m);
}

extern "C" void glTranslatef(GLfloat x, GLfloat y, GLfloat z)
{
    static const auto real = realEntry<void (*)(GLfloat, GLfloat, GLfloat)>("glTranslatef");
    ++translateCalls;
    note("glTranslatef", x, y, z);
    lastTranslate[0] = x;
    lastTranslate[1] = y;
    lastTranslate[2] = z;
    real(x, y, z);
}

extern "C" void glDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    static const auto real = realEntry<void (*)(GLenum, GLint, GLsizei)>("glDrawArrays");
    ++drawArraysCalls;
    note("glDrawArrays", mode, first, count);
    real(mode, first, count);
}

extern "C" void glVertexPointer(GLint size, GLenum type, GLsizei stride, const void *pointer)
{
    static const auto real = realEntry<void (*)(GLint, GLenum, GLsizei, const void *)>("glVertexPointer");
    const float *vertex = (const float *)pointer;
    note("glVertexPointer", size, type, stride,
         "[" + glArgumentText(vertex[0]) + " " + glArgumentText(vertex[1]) + " " + glArgumentText(vertex[2]) + "]");
    real(size, type, stride, pointer);
}

// The rest of the frame's calls, noted with their arguments.

extern "C" void glClear(GLbitfield mask)
{
    static const auto real = realEntry<void (*)(GLbitfield)>("glClear");
    note("glClear", mask);
    real(mask);
}

extern "C" void glLoadIdentity(void)
{
    static const auto real = realEntry<void (*)(void)>("glLoadIdentity");
    note("glLoadIdentity");
    real();
}

extern "C" void glColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha)
{
    static const auto real = realEntry<void (*)(GLboolean, GLboolean, GLboolean, GLboolean)>("glColorMask");
    note("glColorMask", red, green, blue, alpha);
    real(red, green, blue, alpha);
}

extern "C" void glDepthMask(GLboolean flag)
{
    static const auto real = realEntry<void (*)(GLboolean)>("glDepthMask");
    note("glDepthMask", flag);
    real(flag);
}

extern "C" void glEnable(GLenum cap)
{
    static const auto real = realEntry<void (*)(GLenum)>("glEnable");
    note("glEnable", cap);
    real(cap);
}

extern "C" void glDisable(GLenum cap)
{
    static const auto real = realEntry<void (*)(GLenum)>("glDisable");
    note("glDisable", cap);
    real(cap);
}

extern "C" void glStencilOp(GLenum fail, GLenum depthFail, GLenum pass)
{
    static const auto real = realEntry<void (*)(GLenum, GLenum, GLenum)>("glStencilOp");
    note("glStencilOp", fail, depthFail, pass);
    real(fail, depthFail, pass);
}

extern "C" void glStencilFunc(GLenum func, GLint ref, GLuint mask)
{
    static const auto real = realEntry<void (*)(GLenum, GLint, GLuint)>("glStencilFunc");
    note("glStencilFunc", func, ref, mask);
    real(func, ref, mask);
}

extern "C" void glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha)
{
    static const auto real = realEntry<void (*)(GLfloat, GLfloat, GLfloat, GLfloat)>("glColor4f");
    note("glColor4f", red, green, blue, alpha);
    real(red, green, blue, alpha);
}

extern "C" void glPushMatrix(void)
{
    static const auto real = realEntry<void (*)(void)>("glPushMatrix");
    note("glPushMatrix");
    real();
}

extern "C" void glPopMatrix(void)
{
    static const auto real = realEntry<void (*)(void)>("glPopMatrix");
    note("glPopMatrix");
    real();
}

extern "C" void glScalef(GLfloat x, GLfloat y, GLfloat z)
{
    static const auto real = realEntry<void (*)(GLfloat, GLfloat, GLfloat)>("glScalef");
    note("glScalef", x, y, z);
    real(x, y, z);
}

extern "C" void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z)
{
    static const auto real = realEntry<void (*)(GLfloat, GLfloat, GLfloat, GLfloat)>("glRotatef");
    note("glRotatef", angle, x, y, z);
    real(angle, x, y, z);
}

extern "C" void glCullFace(GLenum mode)
{
    static const auto real = realEntry<void (*)(GLenum)>("glCullFace");
    note("glCullFace", mode);
    real(mode);
}

extern "C" void glBlendFunc(GLenum source, GLenum destination)
{
    static const auto real = realEntry<void (*)(GLenum, GLenum)>("glBlendFunc");
    note("glBlendFunc", source, destination);
    real(source, destination);
}

extern "C" void glEnableClientState(GLenum array)
{
    static const auto real = realEntry<void (*)(GLenum)>("glEnableClientState");
    note("glEnableClientState", array);
    real(array);
}

extern "C" void glDisableClientState(GLenum array)
{
    static const auto real = realEntry<void (*)(GLenum)>("glDisableClientState");
    note("glDisableClientState", array);
    real(array);
}

extern "C" void glFlush(void)
{
    static const auto real = realEntry<void (*)(void)>("glFlush");
    note("glFlush");
    real();
}
