# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

# Cross-compiling for 64-bit desktop Windows with Debian's mingw-w64 (x86_64-w64-mingw32).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(crossTarget x86_64-w64-mingw32)
set(CMAKE_RC_COMPILER ${crossTarget}-windres)
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/gnu-cross.cmake)
