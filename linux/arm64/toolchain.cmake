# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

# The program and the snapshot tool for 64-bit ARM boards and phones (cmake/aarch64-linux-gnu.cmake,
# no fused multiply-add), against Debian's arm64 libraries in a sysroot (QUILLMERE_ARM64_SYSROOT,
# linux/sysroot-toolchain.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/aarch64-linux-gnu.cmake)
set(debianArchitecture arm64)
include(${CMAKE_CURRENT_LIST_DIR}/../sysroot-toolchain.cmake)
