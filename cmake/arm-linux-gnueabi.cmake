# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

# Cross-compiling for 32-bit ARM with software floating point (Debian's armel,
# arm-linux-gnueabi), the arithmetic of the handheld's class of processor: ARMv5TE, no FPU, so
# every float operation goes through the soft-float library.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

set(crossTarget arm-linux-gnueabi)
set(crossFlags "-march=armv5te -mfloat-abi=soft")
# GCC 7.1 changed how ARM passes arguments of some types (a structure holding a 64-bit member),
# and GCC notes every function whose calls the change touches. It matters only to code compiled
# by a GCC older than 7.1 that calls ours or is called by it; every library linked here is built
# by a newer one, so the notes say nothing about these programs.
set(crossWarningFlags -Wno-psabi)
include(${CMAKE_CURRENT_LIST_DIR}/gnu-cross.cmake)
