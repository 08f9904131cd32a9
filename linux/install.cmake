# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

# Installation on Linux (`cmake --install BUILD --prefix P`): the program and the snapshot tool,
# the menu entry, an icon drawn by the snapshot tool from the program's own frame, the AppStream
# metadata, both manual pages and the README; and the Debian package that CPack makes of the
# same files (`cpack -G DEB` in the build folder). A cross build (armel, arm64) installs and
# packages its own programs, with the icons and the manual page drawn and written by this
# machine's snapshot tool, which draws the same frames and has the same --help.
include(GNUInstallDirs)

# The snapshot tool that runs on this machine (cmake/host-tools.cmake), and its folder and name.
set(snapshotProgram $<TARGET_FILE:host::quillmere-snapshot>)
set(snapshotDepends host::quillmere-snapshot)
set(snapshotFolder $<TARGET_FILE_DIR:host::quillmere-snapshot>)
set(snapshotName $<TARGET_FILE_NAME:host::quillmere-snapshot>)

find_program(HELP2MAN_PROGRAM help2man)
if(NOT HELP2MAN_PROGRAM)
  message(FATAL_ERROR "help2man, which makes quillmere-snapshot's manual page from its --help, "
    "is missing: bash scripts/install-deps.sh run")
endif()
find_program(GZIP_PROGRAM gzip REQUIRED)

# The application's reverse-DNS id, which names its desktop entry, icon and metadata alike.
set(QUILLMERE_APP_ID org.quillmere.Quillmere)

# Who the Debian package names as its maintainer, as "Name <address>".
set(QUILLMERE_PACKAGE_MAINTAINER "Quillmere maintainers <maintainers@quillmere.invalid>"
  CACHE STRING "The Debian package's Maintainer field")

# The icon's sizes, pixels, square: the hicolor theme's usual ones.
set(quillmereIconSizes 16 32 48 64 128 256)

# Where the files written by hand are, where the files made at build time go, and where the
# Debian package wants its documents.
set(linuxSource ${CMAKE_CURRENT_LIST_DIR})
set(linuxBuild ${PROJECT_BINARY_DIR}/linux)
set(quillmereDocDir ${CMAKE_INSTALL_DATAROOTDIR}/doc/quillmere)

# The time that the package's files and the snapshot tool's manual page carry, seconds since
# 1970: SOURCE_DATE_EPOCH when the configuration is given one (the release gives the commit's),
# else the time of the commit that is checked out, so that every build of one commit makes the
# same package, the release's or not. A source tree that is not a git work tree of its own (an
# unpacked source archive, even one inside another project's work tree) takes the time of its
# top CMakeLists.txt, which git archive gives the commit's time.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(QUILLMERE_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
  # git is asked by name, not looked for: without it (as without its history) the build goes on.
  set(workTree "")
  set(commitTime "")
  execute_process(COMMAND git -C ${PROJECT_SOURCE_DIR} rev-parse --show-toplevel
    OUTPUT_VARIABLE workTree OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  file(REAL_PATH ${PROJECT_SOURCE_DIR} sourceFolder)
  if(workTree AND workTree STREQUAL sourceFolder)
    execute_process(COMMAND git -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
      OUTPUT_VARIABLE commitTime OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    # A commit, a checkout or a reset writes a line to HEAD's log: the build is configured again
    # then, and takes the new commit's time.
    execute_process(
      COMMAND git -C ${PROJECT_SOURCE_DIR} rev-parse --path-format=absolute
        --git-path HEAD --git-path logs/HEAD
      OUTPUT_VARIABLE headFiles OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    string(REPLACE "\n" ";" headFiles "${headFiles}")
    foreach(headFile IN LISTS headFiles)
      if(EXISTS ${headFile})
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${headFile})
      endif()
    endforeach()
  endif()
  if(commitTime MATCHES "^[0-9]+$")
    set(QUILLMERE_SOURCE_DATE_EPOCH ${commitTime})
  else()
    file(TIMESTAMP ${PROJECT_SOURCE_DIR}/CMakeLists.txt QUILLMERE_SOURCE_DATE_EPOCH %s UTC)
  endif()
endif()
if(NOT QUILLMERE_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH is \"${QUILLMERE_SOURCE_DATE_EPOCH}\", not a number of "
    "seconds")
endif()
# Rewritten only when the time changes, so that the manual page is made again exactly then.
set(sourceDateFile ${linuxBuild}/source-date-epoch)
file(CONFIGURE OUTPUT ${sourceDateFile} CONTENT "${QUILLMERE_SOURCE_DATE_EPOCH}\n")
# Read by package-rebuild.cmake, which CPack runs on the package it has made.
set(CPACK_QUILLMERE_SOURCE_DATE_EPOCH ${QUILLMERE_SOURCE_DATE_EPOCH})

# One picture per icon size, drawn square by the snapshot tool at that size.
set(linuxFiles)
foreach(size IN LISTS quillmereIconSizes)
  set(iconDir ${linuxBuild}/icons/${size}x${size}/apps)
  add_custom_command(OUTPUT ${iconDir}/${QUILLMERE_APP_ID}.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${iconDir}
    COMMAND ${snapshotProgram} --size ${size}x${size} --frames ${quillmereIconFrame}
      --output ${iconDir}/${QUILLMERE_APP_ID}.png
    DEPENDS ${snapshotDepends}
    COMMENT "Drawing the ${size}x${size} icon"
    VERBATIM)
  list(APPEND linuxFiles ${iconDir}/${QUILLMERE_APP_ID}.png)
  install(FILES ${iconDir}/${QUILLMERE_APP_ID}.png
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# The snapshot tool's manual page is its --help and --version; the program's own takes freeglut's options,
# has no --help, and is written by hand. Both are compressed, as Debian wants them. help2man
# runs the program through a shell, unquoted: it is named relative to its own folder, so that
# a path with spaces in it never reaches that shell. The page's date is the month of the source's
# time, in English and in UTC, whoever builds it.
add_custom_command(OUTPUT ${linuxBuild}/quillmere-snapshot.1.gz
  COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${QUILLMERE_SOURCE_DATE_EPOCH} TZ=UTC
    LC_ALL=C.UTF-8 ${HELP2MAN_PROGRAM} --no-info --section 1
    --name "draw frames of the Quillmere scene as PNG pictures or an animated GIF"
    --output ${linuxBuild}/quillmere-snapshot.1 ./${snapshotName}
  COMMAND ${GZIP_PROGRAM} -9nf ${linuxBuild}/quillmere-snapshot.1
  WORKING_DIRECTORY ${snapshotFolder}
  DEPENDS ${snapshotDepends} ${sourceDateFile}
  COMMENT "Making the snapshot tool's manual page from its --help"
  VERBATIM)
configure_file(${linuxSource}/quillmere.1.in ${linuxBuild}/quillmere.1 @ONLY)
# gzip replaces what it compresses, so the Debian changelog is compressed from a copy.
configure_file(${linuxSource}/changelog ${linuxBuild}/changelog COPYONLY)
foreach(page quillmere.1 changelog)
  add_custom_command(OUTPUT ${linuxBuild}/${page}.gz
    COMMAND ${GZIP_PROGRAM} -9nkf ${linuxBuild}/${page}
    DEPENDS ${linuxBuild}/${page}
    VERBATIM)
endforeach()
list(APPEND linuxFiles ${linuxBuild}/quillmere-snapshot.1.gz ${linuxBuild}/quillmere.1.gz
  ${linuxBuild}/changelog.gz)
add_custom_target(linux_install_files ALL DEPENDS ${linuxFiles})

install(TARGETS quillmere quillmere-snapshot RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${linuxSource}/${QUILLMERE_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${linuxSource}/${QUILLMERE_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
install(FILES ${linuxBuild}/quillmere.1.gz ${linuxBuild}/quillmere-snapshot.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${linuxSource}/copyright ${linuxBuild}/changelog.gz
  DESTINATION ${quillmereDocDir})

# cpack -G DEB: quillmere_VERSION_ARCH.deb, installed under /usr. Its dependencies are the
# libraries that dpkg-shlibdeps finds the two programs linked with; the programs are stripped
# in the package only, so the staged install keeps its debug information.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillmere)
set(CPACK_PACKAGE_CONTACT ${QUILLMERE_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "spinning cube mirrored in a translucent floor (OpenGL demo)")
set(CPACK_PACKAGE_DESCRIPTION
  "Quillmere is a small OpenGL ES 1.x demonstration: a cube whose faces shade
between red and blue spins about two axes and bobs above a square, translucent
floor, and its mirror image shows in the floor, confined to the floor by a
stencil mask. A left click opens a menu with the single entry Quit; the up key
quits at once.

The package also holds quillmere-snapshot, which draws the same frames without
a screen, in an offscreen EGL context, and writes them as PNG pictures or as
an animated GIF.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# Modes, owners, order and times as Debian has them, whatever the umask and clock of whoever
# builds the package.
set(CPACK_POST_BUILD_SCRIPTS ${linuxSource}/package-rebuild.cmake)
# A cross build's package is for its Debian architecture, and dpkg-shlibdeps reads the libraries
# in the sysroot and, through the sysroot's dpkg database, the symbols of their packages.
if(CMAKE_CROSSCOMPILING)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${QUILLMERE_DEBIAN_ARCHITECTURE})
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${QUILLMERE_TARGET_LIBRARY_DIRS})
  set(QUILLMERE_DPKG_ADMINDIR ${CMAKE_SYSROOT}/var/lib/dpkg)
  if(NOT EXISTS ${QUILLMERE_DPKG_ADMINDIR}/status)
    message(FATAL_ERROR "The sysroot ${CMAKE_SYSROOT} has no dpkg database (var/lib/dpkg), which "
      "the package's dependencies are read from: linux/get-sysroot.sh makes one with it")
  endif()
  configure_file(${linuxSource}/cross-package.cmake.in ${linuxBuild}/cross-package.cmake @ONLY)
  set(CPACK_PROJECT_CONFIG_FILE ${linuxBuild}/cross-package.cmake)
endif()
include(CPack)
