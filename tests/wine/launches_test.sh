#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

# Ten launches of the Windows entry in a row under Wine while a window of freeglut's class titled
# Quillmere exists, as a running instance's would: each must hand off to it, bringing it to the
# front, and end with status 0 without calling main. Uses the wine tests' programs and session:
#   launches_test.sh PROGRAMS SESSION
set -euo pipefail
programs=${1:?usage: launches_test.sh PROGRAMS SESSION}
session=${2:?usage: launches_test.sh PROGRAMS SESSION}
check=ten_launches
# shellcheck source=/dev/null
source "$session/env"
# shellcheck source-path=SCRIPTDIR source=common.sh
source "$(dirname "$0")/common.sh"

launches=10

work=$session/cases/$check
rm -rf "$work"
mkdir -p "$work"
# main's stand-in writes its report here if it is ever called.
report=$work/report
QUILLMERE_MAIN_REPORT=$(windows_path "$report")
export QUILLMERE_MAIN_REPORT

# The launcher shows that window and a cover in front of it once, then starts the entry
# ten times, bringing the cover to the front before each.
QUILLMERE_LAUNCHES=$launches \
QUILLMERE_COMMAND_LINE="\"$(windows_path "$programs/adapter_entry.exe")\"" \
  run_launcher "$programs" "$work" FREEGLUT Quillmere

expected=$(for (( i = 0; i < launches; ++i )); do printf 'status 0\nforeground target\n'; done)
[[ $(<"$work/launcher.out") == "$expected" ]] ||
  fail "expected $launches hand-offs (status 0, the target in front); the launcher printed:
$(cat "$work/launcher.out")"
[[ ! -e $report ]] || fail "main was called"
echo "PASS: $launches launches, each handed off with status 0"
