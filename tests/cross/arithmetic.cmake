# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

# The arithmetic test program alone, for a build for another processor (cmake/*-linux-*.cmake) or
# with other code generation: the camera and the scene as the program compiles them, against
# stand-ins for GL and GLUT, so that nothing but a C++ compiler and its C library is needed.
add_executable(arithmetic_test
  ${quillmereArithmeticSources}
  tests/cross/arithmetic_test.cpp
  tests/cross/gl_stand_ins.cpp)
# tests/cross first: its gles.h stands in for the project's.
target_include_directories(arithmetic_test PRIVATE
  ${PROJECT_SOURCE_DIR}/tests/cross ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
