# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

# What every GCC cross toolchain here shares, for a toolchain file that sets crossTarget (the
# GNU triplet) and, optionally, crossFlags (the target's code-generation flags) and
# crossWarningFlags (warnings of that target's compiler left out) first.
set(CMAKE_C_COMPILER ${crossTarget}-gcc)
set(CMAKE_CXX_COMPILER ${crossTarget}-g++)

# Headers and libraries come from the target's tree only; programs run on the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${crossTarget})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No fused multiply-add for anything built with a cross toolchain, as on every other target.
set(CMAKE_C_FLAGS_INIT "${crossFlags} -ffp-contract=off ${crossWarningFlags}")
set(CMAKE_CXX_FLAGS_INIT "${crossFlags} -ffp-contract=off ${crossWarningFlags}")
