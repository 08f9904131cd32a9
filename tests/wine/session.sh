#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

# The wine tests' session: a private X server and a fresh Wine prefix in DIR.
#   session.sh start DIR   starts Xvfb on a free display, creates the prefix, keeps its
#                          wineserver running and writes DIR/env for the tests to source
#   session.sh stop DIR    ends the prefix's Wine processes and the X server
#   session.sh run DIR COMMAND...
#                          runs COMMAND in the session (its display and prefix); a test
#                          program's listing of its cases (--gtest_list_tests), which CTest
#                          reads before any session starts and which needs none, runs as it is
set -euo pipefail
action=${1:?usage: session.sh start|stop|run DIR [COMMAND...]}
dir=${2:?usage: session.sh start|stop|run DIR [COMMAND...]}

# Seconds that the X server may take to come up, and the prefix to be created.
display_wait=60
prefix_wait=600

# Polls until Xvfb has written its display number (a line), or fails if it ends or is late.
wait_for_display() {
  local pid=$1 polls=0
  until [[ -s $dir/display && $(tail -c 1 "$dir/display") == "" ]]; do
    if ! kill -0 "$pid" 2>/dev/null || (( polls >= display_wait * 10 )); then
      echo "session: Xvfb did not come up: $(cat "$dir/xvfb.log")" >&2
      return 1
    fi
    sleep 0.1
    (( ++polls ))
  done
}

# Runs COMMAND... with its output in LOG; when it fails, says so with its exit status and
# everything it printed.
run_logged() {
  local log=$1 status=0
  shift
  "$@" </dev/null >"$log" 2>&1 || status=$?
  if (( status != 0 )); then
    printf 'session: %s ended with status %d; it printed:\n%s\n' "$*" "$status" "$(cat "$log")" >&2
    return 1
  fi
}

start() {
  # Whatever an interrupted run left behind goes first.
  stop
  rm -rf "$dir"
  mkdir -p "$dir"
  # -displayfd: the server picks a free display and writes its number once it accepts clients.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp \
    3>"$dir/display" </dev/null >"$dir/xvfb.log" 2>&1 &
  echo $! >"$dir/xvfb.pid"
  wait_for_display "$(cat "$dir/xvfb.pid")"

  # C.UTF-8: Wine's ANSI code page is then 1252 and Unix file names are UTF-8, whatever the
  # machine's locale. No Mono or Gecko, which wineboot would offer to download, and no menu
  # entries in the user's home.
  cat >"$dir/env" <<ENV
export DISPLAY=:$(cat "$dir/display")
export WINEPREFIX=$dir/prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES='mscoree,mshtml,winemenubuilder.exe='
export LC_ALL=C.UTF-8
ENV
  # shellcheck source=/dev/null
  source "$dir/env"
  # The server, kept running between the tests, belongs to the prefix's folder, which must
  # exist first. Wine's processes get files, never the caller's pipes, which they may outlive.
  # On a loaded machine wineboot has ended with status 1 after "ShellExecuteEx failed: Internal
  # error", and a second run on a fresh prefix then worked: one more try, on a fresh prefix.
  if ! make_prefix 2>"$dir/first-try.log"; then
    cat "$dir/first-try.log" >&2
    echo "session: the prefix is made again" >&2
    wineserver --kill </dev/null >>"$dir/wineserver.log" 2>&1 || true
    rm -rf "$WINEPREFIX"
    make_prefix
  fi
}

# Creates the prefix with its wineserver kept running; fails, saying how, when either fails.
make_prefix() {
  mkdir "$WINEPREFIX"
  run_logged "$dir/wineserver.log" wineserver --persistent
  run_logged "$dir/wineboot.log" timeout "$prefix_wait" wineboot --init
}

stop() {
  if [[ -f $dir/env ]]; then
    # shellcheck source=/dev/null
    source "$dir/env"
    wineserver --kill </dev/null >>"$dir/wineserver.log" 2>&1 || true
  fi
  if [[ -f $dir/xvfb.pid ]]; then
    kill "$(cat "$dir/xvfb.pid")" 2>/dev/null || true
    rm -f "$dir/xvfb.pid"
  fi
}

case $action in
  start) start ;;
  stop) stop ;;
  run)
    shift 2
    # shellcheck source=/dev/null
    [[ " $* " == *" --gtest_list_tests "* ]] || source "$dir/env"
    exec "$@"
    ;;
  *) echo "usage: session.sh start|stop|run DIR [COMMAND...]" >&2; exit 2 ;;
esac
