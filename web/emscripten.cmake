# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

# Toolchain of the browser build: Debian's emscripten package.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# The link step runs Emscripten's JavaScript optimiser under Node.js, and that needs Debian's
# node-acorn, in /usr/share/nodejs: a Node.js from outside Debian does not look there.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env "NODE_PATH=/usr/share/nodejs:$ENV{NODE_PATH}")
