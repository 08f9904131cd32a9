# The desktop Windows build (mingw-w64). There is no GLUT for Windows here, so it is the device
# entry adapter and the programs that test it under Wine, nothing more.
enable_language(C)
set(CMAKE_C_STANDARD 11)
set(CMAKE_C_STANDARD_REQUIRED ON)
set(CMAKE_C_EXTENSIONS OFF)

# The entry adapter, as objects: the C runtime's own wmain, which comes after it on the link
# line, is what calls its wWinMain. -municode makes the runtime start at wmain.
add_library(winmain OBJECT app/winmain.c)
target_include_directories(winmain PUBLIC ${PROJECT_SOURCE_DIR})
target_link_options(winmain INTERFACE -municode)

if(QUILLMERE_TESTS)
  add_subdirectory(tests/wine/programs)
endif()
