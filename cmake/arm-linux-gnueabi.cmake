# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

# Cross-compiling for 32-bit ARM with software floating point (Debian's armel,
# arm-linux-gnueabi), the arithmetic of the handheld's class of processor: ARMv5TE, no FPU, so
# every float operation goes through the soft-float library.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

set(crossTarget arm-linux-gnueabi)
set(crossFlags "-march=armv5te -mfloat-abi=soft")
include(${CMAKE_CURRENT_LIST_DIR}/gnu-cross.cmake)
