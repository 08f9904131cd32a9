# Cross-compiling for 32-bit x86 (Debian's i386, i686-linux-gnu). Its compiler does float
# arithmetic on the x87 by default; the project's CMakeLists.txt switches it to SSE.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(crossTarget i686-linux-gnu)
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
