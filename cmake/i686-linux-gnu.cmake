# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

# Cross-compiling for 32-bit x86 (Debian's i386, i686-linux-gnu). Its compiler does float
# arithmetic on the x87 by default; the project's CMakeLists.txt switches it to SSE.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(crossTarget i686-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/gnu-cross.cmake)
