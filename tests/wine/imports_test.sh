#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

# quillmere.exe needs nothing beside it: imports_test.sh EXE OBJDUMP checks, with mingw-w64's
# objdump, that every DLL it imports is one that every desktop Windows has, and that it draws
# through the system's OpenGL.
set -euo pipefail
exe=${1:?usage: imports_test.sh EXE OBJDUMP}
objdump=${2:?usage: imports_test.sh EXE OBJDUMP}
check=imports
# shellcheck source-path=SCRIPTDIR source=common.sh
source "$(dirname "$0")/common.sh"

# Windows' own DLLs that the program and freeglut may call, in upper case.
system_dlls=" ADVAPI32.DLL GDI32.DLL KERNEL32.DLL MSVCRT.DLL OPENGL32.DLL USER32.DLL WINMM.DLL "

imports=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr '[:lower:]' '[:upper:]')
[[ -n $imports ]] || fail "objdump lists no imported DLL for $exe"
for dll in $imports; do
  [[ $system_dlls == *" $dll "* ]] || fail "$exe imports $dll, which is not a system DLL"
done
grep -qx OPENGL32.DLL <<<"$imports" || fail "$exe does not import OPENGL32.DLL"
echo "PASS: imports ${imports//$'\n'/ }"
