#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

# Checks that every symbolic link in the armel sysroot leads to a file inside it: a link left
# aimed at an absolute path names the machine's own file of that name, or nothing, and the
# armel programs would then be linked against whatever this machine has there.
# Usage: sysroot_test.sh SYSROOT
set -euo pipefail
root=$(cd "${1:?usage: sysroot_test.sh SYSROOT}" && pwd -P)
failed=0
while IFS= read -r -d '' link; do
  resolved=$(realpath -m -- "$link")
  if [[ $resolved != "$root"/* ]]; then
    echo "$link -> $(readlink "$link"): leads out of the sysroot"
    failed=1
  elif [[ ! -e $link ]]; then
    echo "$link -> $(readlink "$link"): leads to nothing"
    failed=1
  fi
done < <(find "$root" -type l -print0)
exit "$failed"
