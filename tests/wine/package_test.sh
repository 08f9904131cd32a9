#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

# The Windows zip, made by CPack in the Windows build: package_test.sh BUILD VERSION makes it in a
# folder of its own and checks that it is quillmere-VERSION-windows-x86_64.zip holding exactly
# quillmere.exe, the very executable of the build, and README.txt, the text on running it, with
# Windows' line ends.
set -euo pipefail
build=${1:?usage: package_test.sh BUILD VERSION}
version=${2:?usage: package_test.sh BUILD VERSION}
check=package
# shellcheck source-path=SCRIPTDIR source=common.sh
source "$(dirname "$0")/common.sh"

work=$build/package-test
rm -rf "$work"
mkdir -p "$work/unpacked"
(cd "$work" && cpack -G ZIP --config "$build/CPackConfig.cmake" -B "$work") >"$work/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$work/cpack.log")"

zip=$work/quillmere-$version-windows-x86_64.zip
[[ -f $zip ]] || fail "no $(basename "$zip"); cpack made: $(ls "$work")"
entries=$(cd "$work" && cmake -E tar tf "$zip" | sort)
[[ $entries == $'README.txt\nquillmere.exe' ]] || fail "the zip holds:"$'\n'"$entries"
(cd "$work/unpacked" && cmake -E tar xf "$zip")
cmp -s "$work/unpacked/quillmere.exe" "$build/quillmere.exe" ||
  fail "the zip's quillmere.exe is not the build's"
readme=$work/unpacked/README.txt
grep -q 'wine quillmere.exe' "$readme" || fail "README.txt does not say how to run it under Wine"
grep -q 'CreateDC failed' "$readme" ||
  fail "README.txt does not explain the message that freeglut prints under Wine"
# Every line ends in CR LF, which every Notepad shows as lines: no LF without its CR, no CR alone.
lines=$(wc -l <"$readme")
(( lines > 1 )) || fail "README.txt has $lines lines"
(( $(grep -c $'\r$' "$readme") == lines )) || fail "README.txt has lines without CR LF"
(( $(tr -cd '\r' <"$readme" | wc -c) == lines )) || fail "README.txt has a CR within a line"
[[ $(tail -c 2 "$readme" | od -An -tx1 | tr -d ' ') == 0d0a ]] ||
  fail "README.txt does not end with CR LF"
echo "PASS: $(basename "$zip")"
