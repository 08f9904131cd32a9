# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

# Gathers one build into the page's folder, run by the build (cmake -P) once the program is
# linked: the program's script and WebAssembly under names made from their contents, the page's
# script that names them, and the service worker that keeps exactly these files and the page's
# others, with their digests and a cache name made from all of them. Takes -D of: sourceDir (web/), pageDir, script and wasm (the linker's output) and
# pageFiles (the names of the page's other files, already in pageDir).

# Hexadecimal digits of a digest in a file's name and in the cache's: enough to tell builds
# apart.
set(nameDigits 16)

foreach(kind IN ITEMS script wasm)
  file(SHA256 ${${kind}} sum)
  string(SUBSTRING ${sum} 0 ${nameDigits} sum)
  get_filename_component(extension ${${kind}} LAST_EXT)
  set(name quillmere.${sum}${extension})
  file(COPY_FILE ${${kind}} ${pageDir}/${name})
  set(page${kind} ${name})
endforeach()
set(pageScript ${pagescript})
set(pageWasm ${pagewasm})
configure_file(${sourceDir}/page.js.in ${pageDir}/page.js @ONLY)

set(files ${pageFiles} page.js ${pageScript} ${pageWasm})
list(SORT files)
set(entries)
foreach(name IN LISTS files)
  file(SHA256 ${pageDir}/${name} sum)
  list(APPEND entries "\"${name}\": \"${sum}\"")
endforeach()
list(JOIN entries ",\n  " buildFiles)
set(buildFiles "{\n  ${buildFiles}\n}")
string(SHA256 buildDigest "${buildFiles}")
string(SUBSTRING ${buildDigest} 0 ${nameDigits} buildDigest)
configure_file(${sourceDir}/sw.js.in ${pageDir}/sw.js @ONLY)

# Every file of the page 644, whatever the umask (the linker makes the wasm executable), and
# nothing else in its folder: whatever an earlier build left (its program under other names, an
# icon it drew) is not this build's.
list(APPEND files sw.js)
foreach(name IN LISTS files)
  file(CHMOD ${pageDir}/${name} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()
file(GLOB present RELATIVE ${pageDir} ${pageDir}/*)
list(REMOVE_ITEM present ${files})
list(TRANSFORM present PREPEND ${pageDir}/)
if(present)
  file(REMOVE_RECURSE ${present})
endif()
