#!/usr/bin/env bash
# Ten launches of the Windows entry in a row under Wine while a window of freeglut's class titled
# Quillmere exists, as a running instance's would: each must hand off to it, bringing it to the
# front, and end with status 0 without calling main. Uses the wine tests' programs and session:
#   wine_launches.sh PROGRAMS SESSION
set -euo pipefail
programs=${1:?usage: wine_launches.sh PROGRAMS SESSION}
session=${2:?usage: wine_launches.sh PROGRAMS SESSION}
source "$session/env"

launches=10

fail() {
  printf 'FAIL: %s\n' "$1" >&2
  exit 1
}

# The Windows name of a Unix path, through Wine's drive Z:, which is the root.
windows_path() {
  local path=$1
  printf 'Z:%s' "${path//\//\\}"
}

work=$session/cases/ten_launches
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
  wine "$programs/launcher.exe" FREEGLUT Quillmere \
  </dev/null >"$work/launcher.out" 2>"$work/launcher.err" ||
  fail "the launcher failed: $(cat "$work/launcher.err")"
# Its lines end in CR LF, Windows' text mode.
sed -i 's/\r$//' "$work/launcher.out"

expected=$(for (( i = 0; i < launches; ++i )); do printf 'status 0\nforeground target\n'; done)
[[ $(<"$work/launcher.out") == "$expected" ]] ||
  fail "expected $launches hand-offs (status 0, the target in front); the launcher printed:
$(cat "$work/launcher.out")"
[[ ! -e $report ]] || fail "main was called"
echo "PASS: $launches launches, each handed off with status 0"
