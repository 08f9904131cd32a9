# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

# The one way for a build that cannot run its own programs (Windows, armel, the browser) to get
# the picture tool of a build for this machine, which draws their icons: QUILLMERE_SNAPSHOT_PROGRAM
# names it (the presets name the run build's, build/quillmere-snapshot; the release command
# hands on the one it built). A release (QUILLMERE_RELEASE) stops when it is missing; any other
# build goes on without what the tool would have drawn, and says so.
set(QUILLMERE_SNAPSHOT_PROGRAM "" CACHE FILEPATH
  "quillmere-snapshot of a build for this machine, which draws the icons of the cross builds")
option(QUILLMERE_RELEASE "A release build: stop when a tool that it needs is missing" OFF)

# How to make the tool in the run build, where the presets look for it.
set(quillmereSnapshotHowTo
  "cmake --preset run && cmake --build --preset run --target quillmere-snapshot")

# Sets out to the picture tool, or to "" when it is missing and this is no release; LOST names
# what the build then goes without.
function(quillmere_host_snapshot out lost)
  if(EXISTS "${QUILLMERE_SNAPSHOT_PROGRAM}" AND NOT IS_DIRECTORY "${QUILLMERE_SNAPSHOT_PROGRAM}")
    set(${out} "${QUILLMERE_SNAPSHOT_PROGRAM}" PARENT_SCOPE)
    return()
  endif()
  set(message "no picture tool at QUILLMERE_SNAPSHOT_PROGRAM (\"${QUILLMERE_SNAPSHOT_PROGRAM}\"),"
    " which draws ${lost}; make it with: ${quillmereSnapshotHowTo}")
  if(QUILLMERE_RELEASE)
    message(FATAL_ERROR ${message})
  endif()
  message(WARNING "Building without ${lost}: " ${message})
  set(${out} "" PARENT_SCOPE)
endfunction()
