# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

# Cross-compiling for 64-bit ARM (Debian's arm64, aarch64-linux-gnu), whose floating-point unit
# has fused multiply-add, which GCC uses by default there.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(crossTarget aarch64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/gnu-cross.cmake)
