# Cross-compiling for 64-bit ARM (Debian's arm64, aarch64-linux-gnu), whose floating-point unit
# has fused multiply-add, which GCC uses by default there.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(crossTarget aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${crossTarget}-gcc)
set(CMAKE_CXX_COMPILER ${crossTarget}-g++)

# Headers and libraries come from the target's tree only; programs run on the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${crossTarget})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No fused multiply-add for anything built with this toolchain, as on every other target.
set(CMAKE_C_FLAGS_INIT -ffp-contract=off)
set(CMAKE_CXX_FLAGS_INIT -ffp-contract=off)
