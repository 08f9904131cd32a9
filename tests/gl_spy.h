// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// Records what the program hands to the frame's GL entry points, then passes each call on to the
// real GL. Linked into a test executable, these definitions take the place of the library's.
#ifndef QUILLMERE_GL_SPY_H
#define QUILLMERE_GL_SPY_H

#include <string>
#include <vector>

// Calls of glMultMatrixf, and the matrix of the latest, as sent.
extern int multMatrixCalls;
extern float lastMultMatrix[16];

// Calls of glTranslatef, and the arguments of the latest.
extern int translateCalls;
extern float lastTranslate[3];

// Calls of glDrawArrays.
extern int drawArraysCalls;

// Sets every count to zero.
void resetGlSpy();

// Every call of the frame's entry points, as glCallText shows it, while a log is kept here;
// nullptr while none is. A vertex pointer shows as its first vertex, "[-3 0 3]".
extern std::vector<std::string> *glCallLog;

// One argument as the log shows it: a whole number in decimal, a float as printf's %g has it.
std::string glArgumentText(int value);
std::string glArgumentText(unsigned int value);
std::string glArgumentText(float value);
std::string glArgumentText(const std::string &value);

// A call as the log shows it: "glStencilFunc(514, 1, 1)".
template <typename... Arguments>
std::string glCallText(const char *name, Arguments... arguments)
{
    std::string text = std::string(name) + "(";
    [[maybe_unused]] const char *separator = "";
    ((text += separator + glArgumentText(arguments), separator = ", "), ...);
    return text + ")";
}

#endif
