#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

# One case of the build's layout, each in a scratch folder: layout_test.sh CASE SOURCE WORK.
# "plain" and "run_preset" configure the source as a user without the test packages would, with
# no options and with the run preset, and check that the project looks for nothing but what the
# program itself needs (the run packages of scripts/install-deps.sh); "run_preset" then builds
# the two programs and finds them where scripts/run.sh runs them. "test_presets" runs ctest's
# test presets over a scratch tree of a test for each kind of label, and checks which tests each
# preset keeps, and that each fails when it selects no test. "spaced_folder" copies the source
# into a folder whose path has spaces and non-ASCII letters, builds the run preset there (the
# programs and the manual pages), has the picture tool draw a frame, and runs scripts/run.sh
# there without a display, as a user who cloned into such a folder would. "readme_packages"
# checks that the README lists the run and the release packages of scripts/install-deps.sh, no
# more and no less.
# scripts/run.sh and scripts/test.sh themselves also run with stand-ins for the package tools and
# the build in tests/setup/.
set -euo pipefail
usage='usage: layout_test.sh CASE SOURCE WORK'
check=${1:?$usage}
source=$(cd "${2:?$usage}" && pwd)
work=$(mkdir -p "${3:?$usage}" && cd "$3" && pwd)

# What the project's own files look for in a configuration of the program alone.
run_finds='find_library(GLESV1_CM_LIBRARY
find_package(GIF
find_package(GLUT
find_package(OpenGL
find_package(PNG
find_package(X11
find_package(ZLIB
find_program(GZIP_PROGRAM
find_program(HELP2MAN_PROGRAM'

# The scratch tree's tests, NAME:LABELS, a test for each kind of label the suite uses.
scratch_tests=(
  unit:unit gles:gles snapshot:snapshot window:window package:package desktop_gl:desktop_gl
  static:'static;hardening' memcheck:'memcheck;hardening' wine:wine web:web bench:bench
  layout:layout setup:setup long_run:'gles;hardening;long' cross_arm:cross cross_armel_build:cross
  cross_arm64_build:cross
  command_line_fuzz:fuzz
)

# shellcheck source=tests/support/fail.sh
source "$(dirname "$0")/../support/fail.sh"

# Configures the source into a fresh tree with the given cmake arguments, and fails unless the
# calls of find_* in the project's own files are those of the program alone.
expect_run_finds() {
  local tree=$work/$check trace=$work/$check.trace finds
  rm -rf "$tree" "$trace"
  (cd "$source" && cmake "$@" -B "$tree" --trace-expand --trace-redirect="$trace") \
    >"$work/$check.log" 2>&1 || fail "the configuration failed: $(cat "$work/$check.log")"
  finds=$(awk -v source="$source/" -v work="$work/" '
    index($0, source) == 1 && index($0, work) != 1 &&
      match($0, /\):  (find_[a-z]+|pkg_check_modules)\([^ )]*/) {
        print substr($0, RSTART + 4, RLENGTH - 4)
      }' "$trace" | LC_ALL=C sort -u)
  diff -u <(echo "$run_finds") <(echo "$finds") >&2 ||
    fail "the configuration looks for more or less than the program needs (above)"
}

# The names of the scratch tests that a test preset keeps, sorted; extra ctest arguments after.
kept_by() {
  (cd "$work/presets" && ctest --preset "$@" -N) | sed -n 's/^ *Test *#[0-9]*: //p' | LC_ALL=C sort
}

# The scratch test names that the awk condition on `name` and `labels` (";" before and after
# each label) selects.
names_where() {
  local test
  for test in "${scratch_tests[@]}"; do
    echo "${test%%:*} ${test#*:}"
  done | awk "{ name = \$1; labels = \";\" \$2 \";\" } $1 { print name }" | LC_ALL=C sort
}

case $check in
plain)
  expect_run_finds -S "$source"
  ;;

run_preset)
  expect_run_finds --preset run
  # Built, the two programs are at the top of the tree, where scripts/run.sh and the README run
  # them.
  cmake --build "$work/$check" --target quillmere quillmere-snapshot --parallel 4 \
    >"$work/$check-build.log" 2>&1 ||
    fail "the build failed: $(cat "$work/$check-build.log")"
  for program in quillmere quillmere-snapshot; do
    [[ -x $work/$check/$program ]] || fail "$program is not at the top of the tree"
  done
  ;;

test_presets)
  rm -rf "$work/presets"
  mkdir -p "$work/presets"
  cp "$source/CMakePresets.json" "$work/presets/"
  for tree in build-test build-sanitize build-fuzz; do
    mkdir -p "$work/presets/$tree"
    for test in "${scratch_tests[@]}"; do
      printf 'add_test(%s true)\nset_tests_properties(%s PROPERTIES LABELS "%s")\n' \
        "${test%%:*}" "${test%%:*}" "${test#*:}"
    done >"$work/presets/$tree/CTestTestfile.cmake"
  done
  for row in 'test:labels !~ /;long;/' 'sanitize:labels !~ /;(long|wine);/' \
    'long:labels ~ /;long;/' 'armel:name ~ /^cross_armel/' 'arm64:name ~ /^cross_arm64/' \
    'fuzz:labels ~ /;fuzz;/'; do
    preset=${row%%:*}
    diff -u <(names_where "${row#*:}") <(kept_by "$preset") >&2 ||
      fail "the $preset preset keeps other tests than those where ${row#*:} (above)"
    (cd "$work/presets" && ctest --preset "$preset" -R '^no test has this name$') \
      >"$work/presets/$preset-none.log" 2>&1 &&
      fail "the $preset preset passes when it selects no test"
  done
  ;;

spaced_folder)
  top="$work/Mes Projets/Quillmère démo"
  rm -rf "$work/Mes Projets"
  mkdir -p "$top"
  # The source as it stands, without its build trees.
  tar -C "$source" --exclude='./.git' --exclude='./build*' --exclude='./dist' -cf - . |
    tar -C "$top" -xf -
  (cd "$top" && cmake --preset run && cmake --build --preset run --parallel 4) \
    >"$work/$check.log" 2>&1 || fail "the run preset failed in $top: $(cat "$work/$check.log")"
  for page in quillmere.1.gz quillmere-snapshot.1.gz; do
    [[ -s $top/build/linux/$page ]] || fail "the manual page $page was not made"
  done
  "$top/build/quillmere-snapshot" --frames 51 --output "$top/frame 51.png" \
    >>"$work/$check.log" 2>&1 || fail "the picture tool failed: $(cat "$work/$check.log")"
  [[ -s $top/frame\ 51.png ]] || fail "the picture tool wrote no frame"
  # Built already, the run command only checks its packages, configures and draws the bounce.
  (cd "$top" && env -u DISPLAY bash scripts/run.sh) >"$work/$check-run.log" 2>&1 ||
    fail "scripts/run.sh failed in $top: $(cat "$work/$check-run.log")"
  [[ -s $top/build/quillmere.gif ]] || fail "scripts/run.sh drew no animation"
  ;;

readme_packages)
  # Each list of the script (its own packages, without the run list that the release list takes
  # in), and the README's: the indented block after the line that ends with the given words.
  for row in 'run_packages|installs the run packages,' 'release_packages|the run packages and these,'; do
    IFS='|' read -r list words <<<"$row"
    script_list=$(sed -n "/^$list=(/,/^)/p" "$source/scripts/install-deps.sh" | sed '1d;$d' |
      grep -v -F "\"\${run_packages[@]}\"" | tr -s ' ' '\n' | sed '/^$/d' | LC_ALL=C sort)
    readme_list=$(awk -v words="$words" 'substr($0, length($0) - length(words) + 1) == words {
        block = 1; next }
      block && /^    / { print; seen = 1; next } seen { exit }' "$source/README.md" |
      tr -s ' ' '\n' | sed '/^$/d' | LC_ALL=C sort)
    [[ -n $script_list ]] || fail "scripts/install-deps.sh has no $list list"
    [[ -n $readme_list ]] || fail "the README lists no $list (no block after \"$words\")"
    diff -u <(echo "$script_list") <(echo "$readme_list") >&2 ||
      fail "the README's $list (+) are not the script's (-)"
  done
  ;;

*)
  fail "no such case"
  ;;
esac
echo "PASS: $check"
