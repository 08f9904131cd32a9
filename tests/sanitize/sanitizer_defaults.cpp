// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// Linked into every program of the sanitizer build, so that the programs and the tests run alike
// by hand and under CTest: the sanitizers' default options, and shared objects that stay mapped
// until the process ends.
#include <dlfcn.h>

// LeakSanitizer reads its suppressions from the project's file (the path is set by CMake).
extern "C" const char *__lsan_default_options()
{
    return "suppressions=" QUILLMERE_LSAN_SUPPRESSIONS;
}

// A report of undefined behaviour comes with the stack that led to it.
extern "C" const char *__ubsan_default_options()
{
    return "print_stacktrace=1";
}

// Mesa unloads its driver when an EGL display is terminated. LeakSanitizer, which looks at exit,
// would then find the driver's caches unreferenced (their pointers lived in the unmapped globals)
// and could not name the module that made them; so dlclose succeeds and releases nothing.
extern "C" int dlclose(void *)
{
    return 0;
}
