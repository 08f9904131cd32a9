# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

# The program, defined once for every platform: its sources, and the function that makes its
# library, the program but main, against desktop GL or OpenGL ES 1.x Common.

# The camera and the scene: every single-precision step of the program, and no GL set-up.
set(quillmereArithmeticSources camera/camera.cpp scene/scene.cpp)
list(TRANSFORM quillmereArithmeticSources PREPEND ${PROJECT_SOURCE_DIR}/)

# The program but main: the camera, the scene and the shell's callbacks.
set(quillmereCoreSources ${quillmereArithmeticSources} ${PROJECT_SOURCE_DIR}/app/callbacks.cpp)

# main, the start-up: each platform's program adds it to the library; the tests rename it.
set(quillmereMainSource ${PROJECT_SOURCE_DIR}/app/main.cpp)

# WinMain, the Windows entry (C), which calls main: the desktop and device branches of one file.
set(quillmereEntrySource ${PROJECT_SOURCE_DIR}/app/winmain.c)

# Adds the static library NAME, the program but main. GLES builds it against OpenGL ES 1.x
# Common (<GLES/gl.h>) in place of desktop GL; LIBRARIES are the GL and GLUT it links.
function(quillmere_add_core name)
  cmake_parse_arguments(PARSE_ARGV 1 arg GLES "" LIBRARIES)
  add_library(${name} STATIC ${quillmereCoreSources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(arg_GLES)
    target_compile_definitions(${name} PUBLIC QUILLMERE_GLES)
  endif()
  target_link_libraries(${name} PUBLIC ${arg_LIBRARIES})
endfunction()

# The frame that the program's icon shows on every platform, drawn by the snapshot tool: the cube
# tilted on its way up, whole, and its mirror image whole inside the floor (the package tests
# check the Linux icon against it).
set(quillmereIconFrame 20)
