# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

# Run by CPack on the Debian package it has made (CPACK_POST_BUILD_SCRIPTS): the package is
# unpacked and built again by dpkg-deb, so that the same files always make the same bytes,
# whatever the folder, umask and clock of whoever builds it. CPack gives the archive's members
# the modes that its umask gave the files it wrote, and its folders are made with mkdir, which
# applies the umask too. Here every folder gets Debian's 755, the programs in usr/bin 755, every
# other file 644, every entry gets SOURCE_DATE_EPOCH as its time (the one in CPack's environment
# when it is set, else the build's, linux/install.cmake: the commit's), and dpkg-deb writes the
# members and the files sorted, owned by root, with that time.
find_program(DPKG_DEB_PROGRAM dpkg-deb REQUIRED)
find_program(TOUCH_PROGRAM touch REQUIRED)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(sourceDateEpoch $ENV{SOURCE_DATE_EPOCH})
else()
  set(sourceDateEpoch ${CPACK_QUILLMERE_SOURCE_DATE_EPOCH})
endif()

# Runs dpkg-deb with ARGN; stops CPack with its output when it fails.
function(run_dpkg_deb)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${sourceDateEpoch} ${DPKG_DEB_PROGRAM} ${ARGN}
    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "dpkg-deb ${ARGN} failed:\n${output}")
  endif()
endfunction()

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  set(tree ${package}.tree)
  file(REMOVE_RECURSE ${tree})
  run_dpkg_deb(--raw-extract ${package} ${tree})

  file(GLOB_RECURSE entries LIST_DIRECTORIES true ${tree}/*)
  # A file copied from the source tree keeps the time it was last changed there, which may come
  # before the commit, so the time is set, not only bounded as dpkg-deb bounds it.
  execute_process(COMMAND ${TOUCH_PROGRAM} --no-dereference --no-create -d @${sourceDateEpoch}
    ${tree} ${entries} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "the package's files could not be given the time ${sourceDateEpoch}")
  endif()
  set(folders ${tree})
  set(programs)
  set(files)
  foreach(entry IN LISTS entries)
    if(IS_SYMLINK ${entry})
      continue()
    elseif(IS_DIRECTORY ${entry})
      list(APPEND folders ${entry})
    elseif(entry MATCHES "^${tree}/usr/bin/")
      list(APPEND programs ${entry})
    else()
      list(APPEND files ${entry})
    endif()
  endforeach()
  set(readable OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  set(runnable ${readable} OWNER_EXECUTE GROUP_EXECUTE WORLD_EXECUTE)
  file(CHMOD ${folders} ${programs} PERMISSIONS ${runnable})
  file(CHMOD ${files} PERMISSIONS ${readable})

  run_dpkg_deb(--root-owner-group -Zgzip -z9 --build ${tree} ${package})
  file(REMOVE_RECURSE ${tree})
endforeach()
