#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

# One case of a cross build's tools for this machine (cmake/host-tools.cmake), each configuring
# the arm64 preset into a tree of its own: host_tools_test.sh CASE SOURCE WORK SYSROOT SNAPSHOT
# CARDINALS, with SYSROOT an arm64 sysroot made already, and SNAPSHOT and CARDINALS the test
# tree's picture tool and icon converter. A tool named wrongly (missing, a folder, a file that
# cannot be started) stops the configuration with a message that names the variable and what is
# wrong, before anything is built; tools named rightly are used, and nothing is built for this
# machine; none named, the tree builds both itself.
set -euo pipefail
usage='usage: host_tools_test.sh CASE SOURCE WORK SYSROOT SNAPSHOT CARDINALS'
check=${1:?$usage}
source=$(cd "${2:?$usage}" && pwd)
mkdir -p "${3:?$usage}"
work=$(cd "$3" && pwd)/$check
sysroot=${4:?$usage}
snapshot=${5:?$usage}
cardinals=${6:?$usage}
# shellcheck source=tests/support/fail.sh
source "$(dirname "$0")/../../support/fail.sh"

rm -rf "$work"
mkdir -p "$work"
tree=$work/tree
log=$work/configure.log

# Configures a fresh arm64 tree with the cmake arguments given; its status is configure's.
configure() {
  rm -rf "$tree"
  (cd "$source" && cmake --preset arm64 -B "$tree" "-DQUILLMERE_ARM64_SYSROOT=$sysroot" "$@") \
    >"$log" 2>&1
}

# Fails unless the configuration with VARIABLE set to VALUE stops with the message TEXT, which
# names the variable, the value and what is wrong (CMake breaks its messages into lines).
expect_refused() {
  local variable=$1 value=$2 text=$3
  configure "-D$variable=$value" && fail "$variable=$value was taken: $(cat "$log")"
  tr -s ' \n' '  ' <"$log" | grep -qF "$variable names \"$value\", which $text" ||
    fail "no clear message for $variable=$value: $(cat "$log")"
}

# Fails unless the configured tree does (yes) or does not (no) build tools for this machine.
expect_builds_tools() {
  local targets
  targets=$(cmake --build "$tree" --target help)
  if [[ $1 == yes ]]; then
    grep -q 'quillmere_host_tools' <<<"$targets" || fail "the tree builds no tools for this machine"
  else
    ! grep -q 'quillmere_host_tools' <<<"$targets" ||
      fail "the tree builds tools for this machine although it was given them"
  fi
}

touch "$work/plain-file"
case $check in
missing)
  expect_refused QUILLMERE_SNAPSHOT_PROGRAM "$work/no-such-tool" "does not exist"
  ;;

folder)
  expect_refused QUILLMERE_SNAPSHOT_PROGRAM "$work" "is a folder, not a program"
  expect_refused QUILLMERE_ICON_CARDINALS_PROGRAM "$work" "is a folder, not a program"
  ;;

not_executable)
  expect_refused QUILLMERE_SNAPSHOT_PROGRAM "$work/plain-file" "is not executable"
  ;;

given)
  configure "-DQUILLMERE_SNAPSHOT_PROGRAM=$snapshot" "-DQUILLMERE_ICON_CARDINALS_PROGRAM=$cardinals" ||
    fail "the configuration failed: $(cat "$log")"
  expect_builds_tools no
  ;;

built)
  configure || fail "the configuration failed: $(cat "$log")"
  expect_builds_tools yes
  ;;

*)
  fail "no such case"
  ;;
esac
echo "PASS: $check"
