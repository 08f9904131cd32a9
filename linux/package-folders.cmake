# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

# Run by CPack on the staged files just before it packs them (CPACK_PRE_BUILD_SCRIPTS): every
# folder gets Debian's 755, whatever the umask of whoever builds the package. CMake's default
# directory permissions cannot give that: the folders are made with mkdir, which applies the
# umask to them.
file(GLOB_RECURSE entries LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
set(folders ${CPACK_TEMPORARY_DIRECTORY})
foreach(entry IN LISTS entries)
  if(IS_DIRECTORY ${entry} AND NOT IS_SYMLINK ${entry})
    list(APPEND folders ${entry})
  endif()
endforeach()
file(CHMOD ${folders} DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
