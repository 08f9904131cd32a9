# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

# What the toolchain files of the Debian cross builds share (linux/armel, linux/arm64): the
# program and the snapshot tool against one Debian architecture's libraries in a sysroot. A
# toolchain file includes its compiler's file from cmake/ (which sets crossTarget, the GNU
# triplet, Debian's multiarch folder too) and sets debianArchitecture first.
# QUILLMERE_<ARCHITECTURE>_SYSROOT names a sysroot obtained otherwise; left empty, one is made in
# the build tree once, by linux/get-sysroot.sh, and reused after.
string(TOUPPER ${debianArchitecture} sysrootVariable)
set(sysrootVariable QUILLMERE_${sysrootVariable}_SYSROOT)
set(${sysrootVariable} "" CACHE PATH
  "Debian ${debianArchitecture} sysroot; empty: made in the build tree from Debian's packages")
# The compilers' checks configure projects of their own, which read this file again: they are
# given the sysroot made for the build, instead of making one each.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ${sysrootVariable})
set(sysroot ${${sysrootVariable}})
if(NOT sysroot)
  execute_process(
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/get-sysroot.sh ${debianArchitecture}
      ${CMAKE_BINARY_DIR}/${debianArchitecture}-sysroot
    OUTPUT_VARIABLE sysroot OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE made)
  if(NOT made EQUAL 0)
    message(FATAL_ERROR "the ${debianArchitecture} sysroot could not be made (see above); set "
      "${sysrootVariable} to a sysroot of Debian's ${debianArchitecture} libraries to build "
      "without it")
  endif()
  set(${sysrootVariable} ${sysroot})
endif()
if(NOT EXISTS ${sysroot}/usr/include/GL/freeglut.h)
  message(FATAL_ERROR "${sysrootVariable} (${sysroot}) holds no ${debianArchitecture} "
    "sysroot with freeglut's headers")
endif()

set(CMAKE_SYSROOT ${sysroot})
set(CMAKE_FIND_ROOT_PATH ${sysroot})
# Debian's multiarch folder, named here: CMake reads it from the compiler's link line, which it
# cannot split when the sysroot's path has spaces, and then looks in no lib/TRIPLET folder.
set(CMAKE_LIBRARY_ARCHITECTURE ${crossTarget})
# No run path: the programs find their libraries where the target's loader looks. Where CMake
# cannot read the sysroot's folders as the compiler's own (a path with spaces) it would give the
# build a run path to them, and the installed copy would keep the room it took, so the package's
# bytes would depend on the build's folder.
set(CMAKE_SKIP_RPATH ON)
# The libraries' own dependencies (Mesa's, X's) are found by the linker in the sysroot too.
# The flags reach a shell as they are: each folder is quoted, so that a path with spaces stays
# one argument.
set(sysrootLibraries ${sysroot}/usr/lib/${crossTarget} ${sysroot}/lib/${crossTarget})
list(TRANSFORM sysrootLibraries REPLACE "^(.+)$" "-Wl,-rpath-link,\"\\1\""
  OUTPUT_VARIABLE sysrootLinkFlags)
list(JOIN sysrootLinkFlags " " sysrootLinkFlags)
# The same folders for the package's dependencies (linux/install.cmake), and its architecture.
set(QUILLMERE_TARGET_LIBRARY_DIRS ${sysrootLibraries})
set(QUILLMERE_DEBIAN_ARCHITECTURE ${debianArchitecture})
set(CMAKE_EXE_LINKER_FLAGS_INIT ${sysrootLinkFlags})
set(CMAKE_SHARED_LINKER_FLAGS_INIT ${sysrootLinkFlags})
set(CMAKE_MODULE_LINKER_FLAGS_INIT ${sysrootLinkFlags})
# pkg-config (FindGLUT asks it first) reads the sysroot's package files, and names its paths.
set(sysrootPackageFiles ${sysroot}/usr/lib/${crossTarget}/pkgconfig ${sysroot}/usr/share/pkgconfig)
string(REPLACE ";" ":" sysrootPackageFiles "${sysrootPackageFiles}")
set(ENV{PKG_CONFIG_LIBDIR} ${sysrootPackageFiles})
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${sysroot})
