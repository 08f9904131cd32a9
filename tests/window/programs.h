// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The programs that the window tests run, as one table: the desktop build, linked with Debian's
// freeglut over GLX, and, when it is built, quillmere-gles, linked with freeglut built for
// OpenGL ES over EGL. Each parameterised test runs against every program that its case applies
// to, its cases named after the program and the row.
#ifndef QUILLMERE_PROGRAMS_H
#define QUILLMERE_PROGRAMS_H

#include <string>
#include <vector>

// One executable under test.
struct Program {
    const char *name;
    const char *path;
    // Whether the left button opens the "Quit" menu: freeglut's OpenGL ES build has stub menus.
    bool hasMenu;
    // What GL_VERSION of the window's context begins with or holds.
    const char *contextVersion;
};

// Every program built.
inline std::vector<Program> programs()
{
    return {
        { "desktop", QUILLMERE_PROGRAM, true, "(Compatibility Profile)" },
#ifdef QUILLMERE_GLES_PROGRAM
        { "gles", QUILLMERE_GLES_PROGRAM, false, "OpenGL ES-CM 1.1" },
#endif
    };
}

// The command that starts the program on the X display named display, with the settings given
// (NAME=value) in its environment. freeglut's OpenGL ES build asks EGL for its default display,
// which Mesa opens from DISPLAY, whatever -display says; so both are set, as a user's shell
// would have them.
inline std::vector<std::string> commandFor(const Program &program, const std::string &display,
                                           const std::vector<std::string> &settings = {})
{
    std::vector<std::string> command = { "env", "DISPLAY=" + display };
    command.insert(command.end(), settings.begin(), settings.end());
    command.insert(command.end(), { program.path, "-display", display });
    return command;
}

// The programs with the "Quit" menu on the left button.
inline std::vector<Program> programsWithMenu()
{
    std::vector<Program> withMenu;
    for (const Program &program : programs())
        if (program.hasMenu)
            withMenu.push_back(program);
    return withMenu;
}

// A row of a test's table, run against one program; named "<program>_<row>".
template <typename Row>
struct ProgramCase {
    std::string name;
    Program program;
    Row row;
};

// Every row against every program that it applies to.
template <typename Row>
std::vector<ProgramCase<Row>> acrossPrograms(const std::vector<Row> &rows,
                                             bool (*applies)(const Program &, const Row &))
{
    std::vector<ProgramCase<Row>> cases;
    for (const Program &program : programs())
        for (const Row &row : rows)
            if (applies(program, row))
                cases.push_back({ std::string(program.name) + "_" + row.name, program, row });
    return cases;
}

// Every row against every program.
template <typename Row>
std::vector<ProgramCase<Row>> acrossPrograms(const std::vector<Row> &rows)
{
    return acrossPrograms<Row>(rows, [](const Program &, const Row &) { return true; });
}

// The program that a test's parameter names: the parameter itself, or the program of its case.
inline const Program &programOf(const Program &program)
{
    return program;
}
template <typename Row>
const Program &programOf(const ProgramCase<Row> &programCase)
{
    return programCase.program;
}

#endif
