# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

# The program and the snapshot tool for an ARM Linux handheld: ARMv5TE with software floating
# point (cmake/arm-linux-gnueabi.cmake), against Debian's armel libraries in a sysroot.
# QUILLMERE_ARMEL_SYSROOT names a sysroot obtained otherwise; left empty, one is made in the build
# tree once, by get-sysroot.sh beside this file, and reused after.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/arm-linux-gnueabi.cmake)

set(QUILLMERE_ARMEL_SYSROOT "" CACHE PATH
  "Debian armel sysroot; empty: made in the build tree from Debian's packages")
# The compilers' checks configure projects of their own, which read this file again: they are
# given the sysroot made for the build, instead of making one each.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUILLMERE_ARMEL_SYSROOT)
if(NOT QUILLMERE_ARMEL_SYSROOT)
  execute_process(
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/get-sysroot.sh ${CMAKE_BINARY_DIR}/armel-sysroot
    OUTPUT_VARIABLE QUILLMERE_ARMEL_SYSROOT OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE made)
  if(NOT made EQUAL 0)
    message(FATAL_ERROR "the armel sysroot could not be made (see above); set "
      "QUILLMERE_ARMEL_SYSROOT to a sysroot of Debian's armel libraries to build without it")
  endif()
endif()
if(NOT EXISTS ${QUILLMERE_ARMEL_SYSROOT}/usr/include/GL/freeglut.h)
  message(FATAL_ERROR "QUILLMERE_ARMEL_SYSROOT (${QUILLMERE_ARMEL_SYSROOT}) holds no armel "
    "sysroot with freeglut's headers")
endif()

set(CMAKE_SYSROOT ${QUILLMERE_ARMEL_SYSROOT})
set(CMAKE_FIND_ROOT_PATH ${QUILLMERE_ARMEL_SYSROOT})
# Debian's multiarch folder for armel, named here: CMake reads it from the compiler's link line,
# which it cannot split when the sysroot's path has spaces, and then looks in no lib/armel folder.
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabi)
# No run path: the programs find their libraries where the handheld's loader looks. Where CMake
# cannot read the sysroot's folders as the compiler's own (a path with spaces) it would give the
# build a run path to them, and the installed copy would keep the room it took, so the package's
# bytes would depend on the build's folder.
set(CMAKE_SKIP_RPATH ON)
# The libraries' own dependencies (Mesa's, X's) are found by the linker in the sysroot too.
# The flags reach a shell as they are: each folder is quoted, so that a path with spaces stays
# one argument.
set(armelLibraries ${QUILLMERE_ARMEL_SYSROOT}/usr/lib/arm-linux-gnueabi
  ${QUILLMERE_ARMEL_SYSROOT}/lib/arm-linux-gnueabi)
list(TRANSFORM armelLibraries REPLACE "^(.+)$" "-Wl,-rpath-link,\"\\1\"" OUTPUT_VARIABLE armelLinkFlags)
list(JOIN armelLinkFlags " " armelLinkFlags)
# The same folders for the package's dependencies (linux/install.cmake), and its architecture.
set(QUILLMERE_TARGET_LIBRARY_DIRS ${armelLibraries})
set(QUILLMERE_DEBIAN_ARCHITECTURE armel)
set(CMAKE_EXE_LINKER_FLAGS_INIT ${armelLinkFlags})
set(CMAKE_SHARED_LINKER_FLAGS_INIT ${armelLinkFlags})
set(CMAKE_MODULE_LINKER_FLAGS_INIT ${armelLinkFlags})
# pkg-config (FindGLUT asks it first) reads the sysroot's package files, and names its paths.
set(armelPackageFiles ${QUILLMERE_ARMEL_SYSROOT}/usr/lib/arm-linux-gnueabi/pkgconfig
  ${QUILLMERE_ARMEL_SYSROOT}/usr/share/pkgconfig)
string(REPLACE ";" ":" armelPackageFiles "${armelPackageFiles}")
set(ENV{PKG_CONFIG_LIBDIR} ${armelPackageFiles})
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${QUILLMERE_ARMEL_SYSROOT})
