#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib
#
# A stand-in for a command that the set-up scripts run, linked under that command's name into a
# folder at the front of PATH by setup_test.sh. The package tools answer from the environment:
#   dpkg-query -W -f='${Status}' PACKAGE   its status in STAND_IN_STATUSES, a file of lines
#                                          "PACKAGE STATUS", else STAND_IN_OTHERS, else
#                                          "install ok installed"; a status of "-" is a
#                                          package that dpkg does not know
#   id -u                                  STAND_IN_UID
# Every other command (sudo, apt-get, cmake, the built programs) appends its name and arguments
# as a line to STAND_IN_LOG and ends with 0, or with 1 where that line is STAND_IN_FAILING;
# sudo then runs its arguments.
set -euo pipefail
name=${0##*/}

case $name in
  dpkg-query)
    [[ $# -eq 3 && $1 == -W && $2 == "-f=\${Status}" ]] ||
      { echo "stand-in dpkg-query: unexpected arguments: $*" >&2; exit 2; }
    status=$(awk -v package="$3" '$1 == package { sub(/^[^ ]+ /, ""); print; exit }' \
      "$STAND_IN_STATUSES")
    status=${status:-${STAND_IN_OTHERS:-install ok installed}}
    if [[ $status == - ]]; then
      echo "dpkg-query: no packages found matching $3" >&2
      exit 1
    fi
    printf '%s' "$status"
    ;;
  id)
    [[ $* == -u ]] || { echo "stand-in id: unexpected arguments: $*" >&2; exit 2; }
    echo "$STAND_IN_UID"
    ;;
  *)
    call="$name $*"
    echo "$call" >>"$STAND_IN_LOG"
    [[ $call != "${STAND_IN_FAILING:-}" ]] || exit 1
    if [[ $name == sudo ]]; then
      exec "$@"
    fi
    ;;
esac
