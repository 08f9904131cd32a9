# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

# The project's own programs that a build runs on this machine: the picture tool, which draws
# every build's icons, and quillmere-icon-cardinals, which turns the window's icon into the
# values of _NET_WM_ICON. A build for this machine runs the ones it builds. A cross build (the
# browser, Windows, armel, arm64) cannot run its own: it runs the one that the tool's variable
# names (the release command hands on those of the tree it built first), and builds each one
# that no variable names itself, for this machine, in host-tools/ of its tree.
set(QUILLMERE_SNAPSHOT_PROGRAM "" CACHE FILEPATH
  "quillmere-snapshot for this machine, which draws the icons; empty: built in this tree")
set(QUILLMERE_ICON_CARDINALS_PROGRAM "" CACHE FILEPATH
  "quillmere-icon-cardinals for this machine, for the window's icon; empty: built in this tree")
option(QUILLMERE_RELEASE "A release build: stop when a tool that it needs is missing" OFF)

# Where a cross build makes the tools for this machine, in its own build tree.
set(quillmereHostTree ${PROJECT_BINARY_DIR}/host-tools)

# Stops the configuration unless the cache variable VARIABLE names a program that this machine
# can start: a wrong name would otherwise fail only when the build first runs it.
function(quillmere_check_host_tool variable)
  set(program "${${variable}}")
  set(leave "; leave it empty to build the tool in this tree")
  if(NOT EXISTS "${program}")
    message(FATAL_ERROR "${variable} names \"${program}\", which does not exist${leave}")
  elseif(IS_DIRECTORY "${program}")
    message(FATAL_ERROR
      "${variable} names \"${program}\", which is a folder, not a program${leave}")
  endif()
  find_program(startable NAMES "${program}" NO_CACHE NO_DEFAULT_PATH)
  if(NOT startable)
    message(FATAL_ERROR "${variable} names \"${program}\", which is not executable${leave}")
  endif()
endfunction()

# Makes each of the TOOLS (quillmere-snapshot, quillmere-icon-cardinals) the executable target
# host::TOOL, which the build's rules run. In a build for this machine it is the tool's own
# target, defined already. In a cross build it is the program that QUILLMERE_<TOOL>_PROGRAM
# names, or else the tool built by an external project: this source configured for this machine
# with its own compiler, in host-tools/, once. Its build step runs on every build and, with
# nothing changed, builds nothing, so that the tools follow edits to their sources.
function(quillmere_host_tools)
  set(missing)
  foreach(tool IN LISTS ARGN)
    if(NOT CMAKE_CROSSCOMPILING)
      add_executable(host::${tool} ALIAS ${tool})
      continue()
    endif()
    string(TOUPPER ${tool}_PROGRAM variable)
    string(REPLACE "-" "_" variable ${variable})
    if(NOT "${${variable}}" STREQUAL "")
      quillmere_check_host_tool(${variable})
      set(program "${${variable}}")
    else()
      list(APPEND missing ${tool})
      set(program ${quillmereHostTree}/${tool})
    endif()
    add_executable(host::${tool} IMPORTED GLOBAL)
    set_target_properties(host::${tool} PROPERTIES IMPORTED_LOCATION "${program}")
  endforeach()
  if(NOT missing)
    return()
  endif()

  list(JOIN missing ", " named)
  message(STATUS "Building for this machine, in ${quillmereHostTree}: ${named}")
  list(TRANSFORM missing PREPEND ${quillmereHostTree}/ OUTPUT_VARIABLE programs)
  # Under make, the tree's make shares the jobs of the make that runs it.
  if(CMAKE_GENERATOR MATCHES "Makefiles")
    set(build $(MAKE) ${missing})
  else()
    set(build ${CMAKE_COMMAND} --build <BINARY_DIR> --target ${missing})
  endif()
  include(ExternalProject)
  # The build type and the warnings of a build for this machine; the tools alone, no tests.
  ExternalProject_Add(quillmere_host_tools
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${quillmereHostTree}
    PREFIX ${PROJECT_BINARY_DIR}/host-tools-steps
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLMERE_WERROR=${QUILLMERE_WERROR}
    BUILD_COMMAND ${build}
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${programs}
    INSTALL_COMMAND "")
  foreach(tool IN LISTS missing)
    add_dependencies(host::${tool} quillmere_host_tools)
  endforeach()
endfunction()
