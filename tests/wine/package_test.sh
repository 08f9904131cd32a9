#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

# The Windows zip, made by CPack in the Windows build: package_test.sh BUILD VERSION makes it in a
# folder of its own and checks that it is quillmere-VERSION-windows-x86_64.zip holding exactly
# quillmere.exe, the very executable of the build, README.txt, the text on running it, LICENSE.txt,
# the program's licence, and freeglut-COPYING.txt, the notice of the freeglut linked into the
# executable, every text with Windows' line ends.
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
[[ $entries == $'LICENSE.txt\nREADME.txt\nfreeglut-COPYING.txt\nquillmere.exe' ]] ||
  fail "the zip holds:"$'\n'"$entries"
(cd "$work/unpacked" && cmake -E tar xf "$zip")
cmp -s "$work/unpacked/quillmere.exe" "$build/quillmere.exe" ||
  fail "the zip's quillmere.exe is not the build's"
readme=$work/unpacked/README.txt
grep -q 'wine quillmere.exe' "$readme" || fail "README.txt does not say how to run it under Wine"
grep -q 'CreateDC failed' "$readme" ||
  fail "README.txt does not explain the message that freeglut prints under Wine"
grep -q 'Copyright (c) 2026 The Quillmere developers' "$work/unpacked/LICENSE.txt" ||
  fail "LICENSE.txt does not carry the program's copyright"
grep -q 'Pawel W. Olszta' "$work/unpacked/freeglut-COPYING.txt" ||
  fail "freeglut-COPYING.txt does not carry freeglut's copyright"

# Every line ends in CR LF, which every Notepad shows as lines: no LF without its CR, no CR alone.
for name in README.txt LICENSE.txt freeglut-COPYING.txt; do
  text=$work/unpacked/$name
  lines=$(wc -l <"$text")
  (( lines > 1 )) || fail "$name has $lines lines"
  (( $(grep -c $'\r$' "$text") == lines )) || fail "$name has lines without CR LF"
  (( $(tr -cd '\r' <"$text" | wc -c) == lines )) || fail "$name has a CR within a line"
  [[ $(tail -c 2 "$text" | od -An -tx1 | tr -d ' ') == 0d0a ]] || fail "$name does not end with CR LF"
done
echo "PASS: $(basename "$zip")"
