#!/usr/bin/env bash
# The Windows zip, made by CPack in the Windows build: package_test.sh BUILD VERSION makes it in a
# folder of its own and checks that it is quillmere-VERSION-windows-x86_64.zip holding exactly
# quillmere.exe, the very executable of the build, and README.txt, the text on running it.
set -euo pipefail
build=${1:?usage: package_test.sh BUILD VERSION}
version=${2:?usage: package_test.sh BUILD VERSION}

fail() {
  printf 'FAIL: %s\n' "$1" >&2
  exit 1
}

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
grep -q 'wine quillmere.exe' "$work/unpacked/README.txt" ||
  fail "README.txt does not say how to run it under Wine"
echo "PASS: $(basename "$zip")"
