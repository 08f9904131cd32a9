// Client-side arrays for the browser build: the pointers as the program set them, advanced to
// each draw's first vertex (why: web/client_arrays.h).
#define QUILLMERE_WEB_CLIENT_ARRAYS_SOURCE
#include "web/client_arrays.h"

// One client array as the program last set it.
struct ClientArray {
    GLint size;           // components per vertex
    GLenum type;          // type of a component
    GLsizei stride;       // bytes from one vertex to the next, 0 when packed
    const char *pointer;  // the first vertex, null until set
};

// The vertex array and the colour array, as the program set them.
static ClientArray vertexArray;
static ClientArray colourArray;

// Bytes from one vertex of an array to the next.
static GLsizei vertexBytes(const ClientArray &array)
{
    if (array.stride != 0)
        return array.stride;
    switch (array.type) {
    case GL_BYTE:
    case GL_UNSIGNED_BYTE:
        return array.size;
    case GL_SHORT:
        return array.size * 2;
    default:
        return array.size * 4;
    }
}

// The array's address of vertex `first`; null stays null.
static const char *vertexAt(const ClientArray &array, GLint first)
{
    return array.pointer == nullptr ? nullptr : array.pointer + first * vertexBytes(array);
}

void webVertexPointer(GLint size, GLenum type, GLsizei stride, const void *pointer)
{
    vertexArray = {size, type, stride, static_cast<const char *>(pointer)};
}

void webColorPointer(GLint size, GLenum type, GLsizei stride, const void *pointer)
{
    colourArray = {size, type, stride, static_cast<const char *>(pointer)};
}

void webDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    // Set afresh at every draw: the emulation's last draw left its own scratch pointers behind.
    glVertexPointer(vertexArray.size, vertexArray.type, vertexArray.stride, vertexAt(vertexArray, first));
    glColorPointer(colourArray.size, colourArray.type, colourArray.stride, vertexAt(colourArray, first));
    glDrawArrays(mode, 0, count);
}
