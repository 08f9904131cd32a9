#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

# One source tree builds to the same bytes in any build folder, wherever it lies: a build folder
# inside the source tree is covered by the source tree's path map, one outside it only by its own.
# build_folders_test.sh SOURCE builds the arithmetic test program (the camera and the scene, with
# their debug information) from SOURCE in two build folders outside it, whose paths differ in
# length, and compares the two programs.
set -euo pipefail
usage='usage: build_folders_test.sh SOURCE'
source=$(cd "${1:?$usage}" && pwd)
check=build_folders
# shellcheck source=tests/support/fail.sh
source "$(dirname "$0")/../support/fail.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/quillmere-build-folders.XXXXXX")
trap 'rm -rf "$work"' EXIT
[[ $work/ != "$source"/* ]] || fail "the scratch folder $work lies inside the source tree"

for folder in a "second build/of the same source"; do
  cmake -S "$source" -B "$work/$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUILLMERE_ARITHMETIC_ONLY=ON >"$work/configure.log" 2>&1 ||
    fail "the configuration in $folder failed: $(tail -n 20 "$work/configure.log")"
  cmake --build "$work/$folder" --target arithmetic_test >"$work/build.log" 2>&1 ||
    fail "the build in $folder failed: $(tail -n 20 "$work/build.log")"
done
cmp "$work/a/arithmetic_test" "$work/second build/of the same source/arithmetic_test" ||
  fail "the program differs between the two build folders: $(strings -a "$work/a/arithmetic_test" |
    grep -F "$work" | head -n 3)"
echo "PASS: the same program from both build folders"
