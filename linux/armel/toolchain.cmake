# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

# The program and the snapshot tool for an ARM Linux handheld: ARMv5TE with software floating
# point (cmake/arm-linux-gnueabi.cmake), against Debian's armel libraries in a sysroot
# (QUILLMERE_ARMEL_SYSROOT, linux/sysroot-toolchain.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/arm-linux-gnueabi.cmake)
set(debianArchitecture armel)
include(${CMAKE_CURRENT_LIST_DIR}/../sysroot-toolchain.cmake)
