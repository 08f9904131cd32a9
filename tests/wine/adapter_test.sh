#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

# One case of the Windows entry adapter, run under Wine: adapter_test.sh CASE PROGRAMS SESSION,
# with PROGRAMS the folder of the Windows test programs and SESSION the folder of a session
# that session.sh has started. Every program is started through the launcher, so that the
# command line it gets is exactly the one written here.
set -euo pipefail
check=${1:?usage: adapter_test.sh CASE PROGRAMS SESSION}
programs=${2:?usage: adapter_test.sh CASE PROGRAMS SESSION}
session=${3:?usage: adapter_test.sh CASE PROGRAMS SESSION}
# shellcheck source=/dev/null
source "$session/env"
# shellcheck source-path=SCRIPTDIR source=common.sh
source "$(dirname "$0")/common.sh"

# What main's stand-in returns (programs/main_double.c), and what the adapter returns when it
# cannot make main's arguments.
main_status=7
start_failed=1

# Path buffer size of the device's entry, in UTF-16 units.
max_path=260

# The bytes of a string in lower-case hexadecimal, as main's stand-in reports them.
hex() {
  printf '%s' "$1" | od -An -v -tx1 | tr -d ' \n'
}

# main's report with its entries decoded, for failure messages.
show_report() {
  local tag value
  while read -r tag value; do
    if [[ $tag == argc ]]; then
      printf 'argc %s\n' "$value"
    else
      # Each pair of digits becomes an escape \xHH: a back-reference, which ${//} lacks.
      # shellcheck disable=SC2001
      printf '%s "%b"\n' "$tag" "$(sed 's/../\\x&/g' <<<"$value")"
    fi
  done <"$report"
}

work=$session/cases/$check
report=$work/report
rm -rf "$work"
mkdir -p "$work"
QUILLMERE_MAIN_REPORT=$(windows_path "$report")
export QUILLMERE_MAIN_REPORT
entry=$(windows_path "$programs/adapter_entry.exe")
body=$(windows_path "$programs/adapter_body.exe")
# The device's branch of the entry, whose SetForegroundWindow records the window it is given.
device=$(windows_path "$programs/device_entry.exe")
foreground_report=$work/foreground
QUILLMERE_FOREGROUND_REPORT=$(windows_path "$foreground_report")
export QUILLMERE_FOREGROUND_REPORT

# Starts COMMAND-LINE through the launcher, with any further arguments (a window class and
# title) passed to the launcher, and waits for both to end.
launch() {
  local command_line=$1
  shift
  rm -f "$report" "$foreground_report"
  QUILLMERE_COMMAND_LINE=$command_line run_launcher "$programs" "$work" "$@"
}

# The launcher printed this line.
expect_line() {
  grep -qxF "$1" "$work/launcher.out" ||
    fail "expected \"$1\"; the launcher printed: $(cat "$work/launcher.out")"
}

# main was called with exactly these entries, and its result was the exit status.
expect_main() {
  local expected="argc $#" index=0 entry_text
  for entry_text; do
    expected+=$'\n'"argv$index $(hex "$entry_text")"
    (( ++index ))
  done
  expect_line "status $main_status"
  [[ -f $report ]] || fail "main was not called"
  [[ $(<"$report") == "$expected" ]] ||
    fail "main got"$'\n'"$(show_report)"$'\n'"expected $# entries: $(printf '"%s" ' "$@")"
}

# main was not called.
expect_no_main() {
  [[ ! -e $report ]] || fail "main was called with"$'\n'"$(show_report)"
}

# The device's entry handed off to the launcher's window of CLASS and TITLE, its handle with the
# low bit set, which on the device brings the windows that it owns to the front too.
expect_device_hand_off() {
  local expected="low_bit 1"$'\n'"class $1"$'\n'"title $2"
  [[ -f $foreground_report ]] || fail "SetForegroundWindow was not called"
  [[ $(<"$foreground_report") == "$expected" ]] ||
    fail "SetForegroundWindow was given"$'\n'"$(<"$foreground_report")"$'\n'"expected"$'\n'"$expected"
}

case $check in
  no_arguments)
    launch "\"$entry\""
    expect_main "$entry"
    ;;
  quoted_arguments)
    # Not split into words: quotes, doubled quotes and inner spaces all reach main as they are.
    arguments='alpha "two words"  "x""y" end'
    launch "\"$entry\" $arguments"
    expect_main "$entry" "$arguments"
    ;;
  one_space)
    # The desktop C runtime drops leading blanks, so the body is given the line directly.
    launch "\"$body\" \" \" $max_path 0"
    expect_main "$body" " "
    ;;
  outside_code_page)
    # Wine's ANSI code page is 1252: é is in it, Cyrillic and CJK become its default '?'.
    folder='Quillmere Тест 中'
    mkdir -p "$WINEPREFIX/drive_c/$folder"
    cp "$programs/adapter_entry.exe" "$WINEPREFIX/drive_c/$folder/"
    launch "\"C:\\$folder\\adapter_entry.exe\" café Жук 中"
    expect_main 'C:\Quillmere ???? ?\adapter_entry.exe' $'caf\xe9 ??? ?'
    ;;
  path_cut)
    # A path that fills the buffer comes back without its NUL on Wine, as on Windows XP and
    # CE; it is handed on cut to what fits with the NUL. One unit more holds it whole.
    length=${#body}
    for units in $(( length + 1 )) "$length" 2 1; do
      launch "\"$body\" x $units 0"
      expect_main "${body:0:units-1}" x
    done
    ;;
  allocation_fails)
    # The path's block, then the command line's.
    for failing in 1 2; do
      launch "\"$body\" x $max_path $failing"
      expect_line "status $start_failed"
      expect_no_main
    done
    ;;
  hand_off_running_instance)
    launch "\"$entry\"" FREEGLUT Quillmere
    expect_line "status 0"
    expect_line "foreground target"
    expect_no_main
    ;;
  hand_off_whatever_the_arguments)
    launch "\"$entry\" alpha beta" FREEGLUT Quillmere
    expect_line "status 0"
    expect_line "foreground target"
    expect_no_main
    ;;
  no_hand_off_to_other_title)
    # freeglut's hidden menu window, and another freeglut program's window: the same class.
    for title in 'freeglut menu' 'Another freeglut program'; do
      launch "\"$entry\"" FREEGLUT "$title"
      expect_main "$entry"
      expect_line "foreground cover"
    done
    ;;
  no_hand_off_to_other_class)
    # A window that merely has the program's title is no running instance, nor is the device's
    # toolkit's window on the desktop.
    for class in QuillmereLookalike 'GLUT|ES'; do
      launch "\"$entry\"" "$class" Quillmere
      expect_main "$entry"
      expect_line "foreground cover"
    done
    ;;
  device_hand_off_any_title)
    # On the device every window of GLUT|ES's class is a running program's, whatever its title.
    for title in Quillmere 'Another GLUT|ES program'; do
      launch "\"$device\" alpha" 'GLUT|ES' "$title"
      expect_line "status 0"
      expect_no_main
      expect_device_hand_off 'GLUT|ES' "$title"
    done
    ;;
  device_no_hand_off_to_freeglut)
    # A desktop freeglut window is no device program's; the device's entry starts as on the
    # device, its command line handed on whole.
    arguments='alpha "two words"'
    launch "\"$device\" $arguments" FREEGLUT Quillmere
    expect_main "$device" "$arguments"
    [[ ! -e $foreground_report ]] || fail "SetForegroundWindow was called: $(<"$foreground_report")"
    ;;
  *)
    fail "no such case"
    ;;
esac
echo "PASS ($check)"
