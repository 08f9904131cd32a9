# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

# Gathers one build into the page's folder, run by the build (cmake -P) once the program is
# linked: the page (index.html) with everything that it runs inline, in one script block (the
# program's script, then the page's own with the program's WebAssembly in base64) and its
# style sheet, each allowed by its hash; and the service worker that keeps exactly the page and
# its other files, with their digests and a cache name made from all of them; nothing else
# stays in the folder. The scripts and the style sheet go minified (esbuild), which makes a
# first visit less than half as heavy. Takes -D of: sourceDir (web/), pageDir, script and wasm
# (the linker's output), esbuild, python and pageFiles (the names of the page's other files, in
# pageDir; index.html is not one of them).

# Hexadecimal digits of the build's digest in the cache's name: enough to tell builds apart.
set(nameDigits 16)

# Minifies a script or a style sheet (esbuild's loader: js or css) to a file.
function(minify loader source destination)
  execute_process(COMMAND ${esbuild} --minify --loader=${loader} --log-level=warning
    INPUT_FILE ${source} OUTPUT_FILE ${destination} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# Reads a minified file that the page carries inline, in an element of that tag, into
# textVariable, and into hashVariable the policy's source that allows exactly that text
# (csp_hash.py).
function(read_inline file tag textVariable hashVariable)
  file(READ ${file} text)
  execute_process(COMMAND ${python} ${sourceDir}/csp_hash.py ${file} ${tag}
    OUTPUT_VARIABLE hash OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set(${textVariable} "${text}" PARENT_SCOPE)
  set(${hashVariable} ${hash} PARENT_SCOPE)
endfunction()

get_filename_component(buildDir ${script} DIRECTORY)
minify(js ${script} ${buildDir}/quillmere.min.js)
execute_process(COMMAND ${python} ${sourceDir}/wasm_base64.py ${wasm}
  OUTPUT_VARIABLE pageWasm COMMAND_ERROR_IS_FATAL ANY)
configure_file(${sourceDir}/page.js.in ${buildDir}/page.js @ONLY)
minify(js ${buildDir}/page.js ${buildDir}/page.min.js)
# One block, the program's script first: it only defines the program (runQuillmere), which the
# page's script runs at its end. As one script they run in one task, with no pause between
# them in which the browser would draw a frame without the program.
file(READ ${buildDir}/quillmere.min.js programCode)
file(READ ${buildDir}/page.min.js pageCode)
file(WRITE ${buildDir}/page-code.min.js "${programCode}${pageCode}")
minify(css ${sourceDir}/page.css ${buildDir}/page.min.css)
read_inline(${buildDir}/page-code.min.js script pageCode pageCodeHash)
read_inline(${buildDir}/page.min.css style pageStyle pageStyleHash)
# The page's source explains itself in comments; the page that ships keeps only its licence's,
# for a first visit carries nothing that it does not use. The licence's opens otherwise while
# the others go (a comment holds no "--").
file(READ ${sourceDir}/index.html.in page)
string(REPLACE "<!-- SPDX-" "<!SPDX-" page "${page}")
string(REGEX REPLACE "<!--([^-]|-[^-])*-->\n" "" page "${page}")
string(REPLACE "<!SPDX-" "<!-- SPDX-" page "${page}")
file(CONFIGURE OUTPUT ${pageDir}/index.html CONTENT "${page}" @ONLY)

set(files ${pageFiles} index.html)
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

# Every file of the page 644, whatever the umask, and nothing else in its folder: whatever an
# earlier build left (its program's files, an icon it drew) is not this build's.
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
