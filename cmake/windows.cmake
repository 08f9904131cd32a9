# The desktop Windows build (mingw-w64): freeglut built from its source for the target, the
# program linked with it into one self-contained quillmere.exe, the zip that carries it, and the
# programs that test the entry adapter under Wine.
enable_language(C)
set(CMAKE_C_STANDARD 11)
set(CMAKE_C_STANDARD_REQUIRED ON)
set(CMAKE_C_EXTENSIONS OFF)

include(ExternalProject)
include(cmake/freeglut-source.cmake)

# The entry adapter, as objects: the C runtime's own wmain, which comes after it on the link
# line, is what calls its wWinMain. -municode makes the runtime start at wmain.
add_library(winmain OBJECT app/winmain.c)
target_include_directories(winmain PUBLIC ${PROJECT_SOURCE_DIR})
target_link_options(winmain INTERFACE -municode)

# freeglut as a static library for the target, built with the same toolchain and installed into
# this build tree; with FREEGLUT_REPLACE_GLUT it installs <GL/glut.h> and names itself libglut.
quillmere_freeglut_source(freeglutSource)
set(freeglutPrefix ${PROJECT_BINARY_DIR}/freeglut)
set(freeglutLibrary ${freeglutPrefix}/lib/libglut.a)
ExternalProject_Add(freeglut_build
  SOURCE_DIR ${freeglutSource}
  BINARY_DIR ${PROJECT_BINARY_DIR}/freeglut-build
  INSTALL_DIR ${freeglutPrefix}
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
    -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
    -DCMAKE_INSTALL_PREFIX=<INSTALL_DIR>
    -DFREEGLUT_BUILD_STATIC_LIBS=ON
    -DFREEGLUT_BUILD_SHARED_LIBS=OFF
    -DFREEGLUT_BUILD_DEMOS=OFF
    -DFREEGLUT_REPLACE_GLUT=ON
  BUILD_BYPRODUCTS ${freeglutLibrary})

# The installed library as a target. Its header folder must exist before freeglut is built, for
# CMake to accept it; the system libraries are the ones freeglut's Windows code calls.
file(MAKE_DIRECTORY ${freeglutPrefix}/include)
add_library(freeglut STATIC IMPORTED)
set_target_properties(freeglut PROPERTIES
  IMPORTED_LOCATION ${freeglutLibrary}
  INTERFACE_INCLUDE_DIRECTORIES ${freeglutPrefix}/include
  INTERFACE_COMPILE_DEFINITIONS FREEGLUT_STATIC
  INTERFACE_LINK_LIBRARIES "opengl32;gdi32;winmm")
add_dependencies(freeglut freeglut_build)

# The whole program, started through wWinMain. -static takes the compiler's own run-time
# libraries in too, so that the executable needs nothing beside it but system DLLs.
add_executable(quillmere WIN32
  app/main.cpp
  app/callbacks.cpp
  camera/camera.cpp
  scene/scene.cpp)
target_include_directories(quillmere PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(quillmere PRIVATE winmain freeglut)
target_link_options(quillmere PRIVATE -mwindows -static)

# cpack -G ZIP: quillmere-VERSION-windows-x86_64.zip, the executable and how to run it.
install(TARGETS quillmere RUNTIME DESTINATION .)
install(FILES packaging/windows-readme.txt DESTINATION . RENAME README.txt)
set(CPACK_PACKAGE_NAME quillmere)
set(CPACK_PACKAGE_FILE_NAME quillmere-${PROJECT_VERSION}-windows-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_GENERATOR ZIP)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
include(CPack)

if(QUILLMERE_TESTS)
  add_subdirectory(tests/wine/programs)
endif()
