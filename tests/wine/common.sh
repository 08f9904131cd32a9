# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

# shellcheck shell=bash
# What the wine tests' scripts share, sourced by each of them once it has set check, the name of
# what it checks, which every failure message carries: fail, and the Wine calls below.

# shellcheck source=tests/support/fail.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/fail.sh"

# The Windows name of a Unix path, through Wine's drive Z:, which is the root.
windows_path() {
  local path=$1
  printf 'Z:%s' "${path//\//\\}"
}

# Runs the test programs' launcher (PROGRAMS/launcher.exe) under Wine with the further
# arguments, in the session that the caller has sourced, writing what it prints to
# WORK/launcher.out (its CR LF line ends, Windows' text mode, made LF) and WORK/launcher.err.
# Fails with Wine's exit status and all that it printed when it does not end with 0.
run_launcher() {
  local programs=$1 work=$2 status=0
  shift 2
  wine "$programs/launcher.exe" "$@" </dev/null >"$work/launcher.out" 2>"$work/launcher.err" ||
    status=$?
  sed -i 's/\r$//' "$work/launcher.out"
  (( status == 0 )) || fail "wine launcher.exe $* ended with status $status; it printed:
$(cat "$work/launcher.out")
and on standard error:
$(cat "$work/launcher.err")"
}
