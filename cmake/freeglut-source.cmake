# freeglut's source tree, for the builds that compile freeglut themselves (the Windows program
# and the OpenGL ES window). QUILLMERE_FREEGLUT_SOURCE names a tree obtained otherwise; left
# empty, Debian's source package is fetched and unpacked into the build tree once, by
# scripts/get-freeglut.sh.
set(QUILLMERE_FREEGLUT_SOURCE "" CACHE PATH
  "freeglut 3.4 source tree; empty: Debian's source package, fetched into the build tree")

# Sets out to the freeglut source tree, fetching it first where it is not given.
function(quillmere_freeglut_source out)
  set(source ${QUILLMERE_FREEGLUT_SOURCE})
  if(NOT source)
    execute_process(
      COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/get-freeglut.sh ${PROJECT_BINARY_DIR}/freeglut-source
      OUTPUT_VARIABLE source OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE fetched)
    if(NOT fetched EQUAL 0)
      message(FATAL_ERROR "freeglut's source could not be fetched (see above); set "
        "QUILLMERE_FREEGLUT_SOURCE to a freeglut 3.4 source tree to build without fetching it")
    endif()
  endif()
  if(NOT EXISTS ${source}/CMakeLists.txt)
    message(FATAL_ERROR "QUILLMERE_FREEGLUT_SOURCE (${source}) holds no freeglut source tree")
  endif()
  set(${out} ${source} PARENT_SCOPE)
endfunction()
