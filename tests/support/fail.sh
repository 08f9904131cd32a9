# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

# shellcheck shell=bash
# How the harnesses' shell scripts fail, sourced by each of them once it has set check, the name
# of what it checks, which every failure message carries.

: "${check:?set check before sourcing fail.sh}"

# Ends the script with a failure message.
fail() {
  printf 'FAIL (%s): %s\n' "$check" "$1" >&2
  exit 1
}
