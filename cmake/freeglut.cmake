# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

# freeglut built from its source, for the builds that cannot use the system's: the Windows
# program (desktop GL, for the target) and the OpenGL ES window (FREEGLUT_GLES, on X11).
#
# QUILLMERE_FREEGLUT_SOURCE names a source tree obtained otherwise; left empty, Debian's source
# package is fetched and unpacked into the build tree once, by scripts/get-freeglut.sh.
set(QUILLMERE_FREEGLUT_SOURCE "" CACHE PATH
  "freeglut 3.4 source tree; empty: Debian's source package, fetched into the build tree")

# Sets out to the freeglut source tree, fetching it first where it is not given.
function(quillmere_freeglut_source out)
  set(source ${QUILLMERE_FREEGLUT_SOURCE})
  if(NOT source)
    execute_process(
      COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/get-freeglut.sh ${PROJECT_BINARY_DIR}/freeglut-source
      OUTPUT_VARIABLE source OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE fetched)
    if(NOT fetched EQUAL 0)
      message(FATAL_ERROR "freeglut's source could not be fetched (see above); set "
        "QUILLMERE_FREEGLUT_SOURCE to a freeglut 3.4 source tree to build without fetching it")
    endif()
  endif()
  if(NOT EXISTS ${source}/CMakeLists.txt)
    message(FATAL_ERROR "QUILLMERE_FREEGLUT_SOURCE (${source}) holds no freeglut source tree")
  endif()
  set(${out} ${source} PARENT_SCOPE)
endfunction()

# Sets out to a copy of the source tree in the build tree with the PATCHES applied, so that a
# tree given in QUILLMERE_FREEGLUT_SOURCE is never changed. The copy is made again only when the
# source or a patch changes, so that freeglut's build does not start over on every configure;
# then freeglut's build folder goes too, since it may have been made from another source tree.
function(quillmere_freeglut_patched out source variant)
  find_program(PATCH_PROGRAM patch REQUIRED)
  set(copy ${PROJECT_BINARY_DIR}/freeglut-${variant}/source)
  set(stamp "${source}")
  foreach(patch IN LISTS ARGN)
    file(SHA256 ${patch} hash)
    string(APPEND stamp " ${hash}")
  endforeach()
  set(stampFile ${PROJECT_BINARY_DIR}/freeglut-${variant}/source.stamp)
  if(EXISTS ${stampFile})
    file(READ ${stampFile} madeFrom)
  endif()
  if(NOT madeFrom STREQUAL stamp)
    file(REMOVE_RECURSE ${copy} ${stampFile} ${PROJECT_BINARY_DIR}/freeglut-${variant}/build)
    file(COPY ${source}/ DESTINATION ${copy})
    foreach(patch IN LISTS ARGN)
      quillmere_freeglut_step("applying ${patch}" ${PATCH_PROGRAM} -p1 -d ${copy} -i ${patch})
    endforeach()
    file(WRITE ${stampFile} "${stamp}")
  endif()
  set(${out} ${copy} PARENT_SCOPE)
endfunction()

# Runs one step of freeglut's build; stops the configuration with its output when it fails.
function(quillmere_freeglut_step what)
  execute_process(COMMAND ${ARGN}
    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "freeglut: ${what} failed:\n${output}")
  endif()
endfunction()

# Builds freeglut as a static library with this build's toolchain, VARIANT desktop or gles, and
# imports it as FreeGLUT::freeglut_static: <GL/glut.h> (it replaces GLUT), and the system
# libraries and the definitions that its users need. It is configured, built and installed into
# the build tree while this project is configured, so that find_package sees it in the same run.
# A static library puts freeglut inside the program: it can never load the system's desktop
# libglut at run time instead. PATCHES are patch files (-p1) applied to a copy of the source.
function(quillmere_add_freeglut variant)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" PATCHES)
  if(NOT variant MATCHES "^(desktop|gles)$")
    message(FATAL_ERROR "quillmere_add_freeglut: the variant is desktop or gles, not ${variant}")
  endif()
  quillmere_freeglut_source(source)
  if(arg_PATCHES)
    quillmere_freeglut_patched(source ${source} ${variant} ${arg_PATCHES})
  endif()
  set(build ${PROJECT_BINARY_DIR}/freeglut-${variant}/build)
  set(install ${PROJECT_BINARY_DIR}/freeglut-${variant}/install)
  set(options
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_INSTALL_PREFIX=${install}
    -DCMAKE_INSTALL_LIBDIR=lib
    -DCMAKE_C_FLAGS=-ffp-contract=off
    -DCMAKE_POSITION_INDEPENDENT_CODE=ON
    -DFREEGLUT_BUILD_DEMOS=OFF
    -DFREEGLUT_BUILD_SHARED_LIBS=OFF
    -DFREEGLUT_BUILD_STATIC_LIBS=ON
    -DFREEGLUT_REPLACE_GLUT=ON)
  if(CMAKE_TOOLCHAIN_FILE)
    list(APPEND options -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE})
  endif()
  if(variant STREQUAL gles)
    list(APPEND options -DFREEGLUT_GLES=ON)
  endif()

  message(STATUS "Building freeglut (${variant}) from ${source}")
  quillmere_freeglut_step(configure
    ${CMAKE_COMMAND} -S ${source} -B ${build} -G ${CMAKE_GENERATOR} ${options})
  # Jobs for freeglut's build: the machine's cores, at most 6 (a bare --parallel has no limit).
  include(ProcessorCount)
  ProcessorCount(jobs)
  if(jobs EQUAL 0 OR jobs GREATER 6)
    set(jobs 6)
  endif()
  quillmere_freeglut_step(build ${CMAKE_COMMAND} --build ${build} --parallel ${jobs})
  # Into the build tree whatever DESTDIR the environment holds: a packager's, or CPack's when
  # its build of the project runs this configure again, is meant for the project's files.
  quillmere_freeglut_step(install
    ${CMAKE_COMMAND} -E env --unset=DESTDIR ${CMAKE_COMMAND} --install ${build})

  # Only the tree just installed is looked at, outside any cross toolchain's root: the system's
  # freeglut installs a CMake package of the same name.
  find_package(FreeGLUT CONFIG REQUIRED PATHS ${install} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT TARGET FreeGLUT::freeglut_static)
    message(FATAL_ERROR "${FreeGLUT_DIR} defines no FreeGLUT::freeglut_static target")
  endif()
  get_target_property(definitions FreeGLUT::freeglut_static INTERFACE_COMPILE_DEFINITIONS)
  if(variant STREQUAL gles AND NOT "FREEGLUT_GLES" IN_LIST definitions)
    message(FATAL_ERROR "The freeglut found in ${FreeGLUT_DIR} is not built for OpenGL ES: its "
      "target FreeGLUT::freeglut_static defines ${definitions}, not FREEGLUT_GLES")
  endif()
endfunction()
