# quillmere-gles: app/main.cpp and the OpenGL ES build of the other sources, linked with freeglut
# built for OpenGL ES (EGL on X11), so that the whole program runs in an OpenGL ES 1.1 context.
#
# freeglut is configured, built and installed into the build tree while this project is
# configured, not at build time (ExternalProject): find_package then finds its CMake package in
# the same configure run, and the targets below link its imported target like any other. Only
# the static library is built: the program then carries its freeglut inside it and can never
# load Debian's desktop libglut at run time, and it needs no run path.
include(${PROJECT_SOURCE_DIR}/cmake/freeglut-source.cmake)
quillmere_freeglut_source(freeglutSource)

# Where freeglut's own build and its installation go.
set(freeglutGlesBuild ${PROJECT_BINARY_DIR}/freeglut-gles/build)
set(freeglutGlesInstall ${PROJECT_BINARY_DIR}/freeglut-gles/install)

# Runs one step of freeglut's build; stops the configuration with its output when it fails.
function(quillmere_freeglut_gles_step what)
  execute_process(COMMAND ${ARGN}
    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "freeglut for OpenGL ES: ${what} failed:\n${output}")
  endif()
endfunction()

message(STATUS "Building freeglut for OpenGL ES from ${freeglutSource}")
quillmere_freeglut_gles_step(configure
  ${CMAKE_COMMAND} -S ${freeglutSource} -B ${freeglutGlesBuild} -G ${CMAKE_GENERATOR}
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_INSTALL_PREFIX=${freeglutGlesInstall}
    -DCMAKE_INSTALL_LIBDIR=lib
    -DCMAKE_C_FLAGS=-ffp-contract=off
    -DCMAKE_POSITION_INDEPENDENT_CODE=ON
    -DFREEGLUT_GLES=ON
    -DFREEGLUT_BUILD_DEMOS=OFF
    -DFREEGLUT_BUILD_SHARED_LIBS=OFF
    -DFREEGLUT_BUILD_STATIC_LIBS=ON)
# Jobs for freeglut's build: the machine's cores, at most 6 (a bare --parallel has no limit).
include(ProcessorCount)
ProcessorCount(freeglutGlesJobs)
if(freeglutGlesJobs EQUAL 0 OR freeglutGlesJobs GREATER 6)
  set(freeglutGlesJobs 6)
endif()
quillmere_freeglut_gles_step(build
  ${CMAKE_COMMAND} --build ${freeglutGlesBuild} --parallel ${freeglutGlesJobs})
quillmere_freeglut_gles_step(install ${CMAKE_COMMAND} --install ${freeglutGlesBuild})

# Debian's desktop freeglut installs a CMake package of the same name: only the one just
# installed is looked at, and it must be the OpenGL ES build.
find_package(FreeGLUT CONFIG REQUIRED PATHS ${freeglutGlesInstall} NO_DEFAULT_PATH)
if(NOT TARGET FreeGLUT::freeglut_static)
  message(FATAL_ERROR "${FreeGLUT_DIR} defines no FreeGLUT::freeglut_static target")
endif()
get_target_property(freeglutDefinitions FreeGLUT::freeglut_static INTERFACE_COMPILE_DEFINITIONS)
if(NOT freeglutDefinitions)
  set(freeglutDefinitions "nothing")
endif()
if(NOT "FREEGLUT_GLES" IN_LIST freeglutDefinitions)
  message(FATAL_ERROR "The freeglut found in ${FreeGLUT_DIR} is not built for OpenGL ES: its "
    "target FreeGLUT::freeglut_static defines ${freeglutDefinitions}, not FREEGLUT_GLES")
endif()

add_executable(quillmere-gles app/main.cpp)
target_link_libraries(quillmere-gles PRIVATE quillmere_core_gles FreeGLUT::freeglut_static
  ${GLESV1_CM_LIBRARY} OpenGL::EGL)
