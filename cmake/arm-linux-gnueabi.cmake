# Cross-compiling for 32-bit ARM with software floating point (Debian's armel,
# arm-linux-gnueabi), the arithmetic of the handheld's class of processor: ARMv5TE, no FPU.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

set(crossTarget arm-linux-gnueabi)
set(CMAKE_C_COMPILER ${crossTarget}-gcc)
set(CMAKE_CXX_COMPILER ${crossTarget}-g++)

# Headers and libraries come from the target's tree only; programs run on the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${crossTarget})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every float operation through the soft-float library; no fused multiply-add, as on every
# other target.
set(CMAKE_C_FLAGS_INIT "-march=armv5te -mfloat-abi=soft -ffp-contract=off")
set(CMAKE_CXX_FLAGS_INIT "-march=armv5te -mfloat-abi=soft -ffp-contract=off")
