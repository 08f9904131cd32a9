// The browser build's client-side arrays. LEGACY_GL_EMULATION turns every glDrawArrays on
// client-side arrays into a copy of `count` vertices from each array's start into a scratch
// buffer, which it then reads from `first` on: a draw with a non-zero `first` shows the wrong
// vertices. It also leaves the stored pointer of every array it copied aimed at that scratch
// buffer, so a pointer set once (the colour array's) is lost after the first draw. The program's
// sources are compiled unchanged with this header force-included (-include), and its macros send
// their three client-array calls here; the layer keeps the pointers itself and hands GL pointers
// already advanced to `first`, so that every draw starts at vertex 0.
#ifndef QUILLMERE_WEB_CLIENT_ARRAYS_H
#define QUILLMERE_WEB_CLIENT_ARRAYS_H

#include "gles.h"

// Record the vertex and colour arrays as glVertexPointer and glColorPointer would set them.
extern "C" void webVertexPointer(GLint size, GLenum type, GLsizei stride, const void *pointer);
extern "C" void webColorPointer(GLint size, GLenum type, GLsizei stride, const void *pointer);

// glDrawArrays of `count` vertices from `first` on, as one draw from vertex 0.
extern "C" void webDrawArrays(GLenum mode, GLint first, GLsizei count);

#ifndef QUILLMERE_WEB_CLIENT_ARRAYS_SOURCE
#define glVertexPointer webVertexPointer
#define glColorPointer webColorPointer
#define glDrawArrays webDrawArrays
#endif

#endif
