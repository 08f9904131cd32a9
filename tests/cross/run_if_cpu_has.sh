#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

# Runs a program built for a higher x86-64 level only where the processor has the features it
# may use; otherwise says which are missing and exits 77, which CTest counts as skipped.
# Usage: run_if_cpu_has.sh "FEATURE..." PROGRAM [ARGUMENT...]  (features as /proc/cpuinfo names them)
set -euo pipefail
features=$1
shift
flags=" $(grep -m1 '^flags' /proc/cpuinfo | cut -d: -f2) "
missing=()
for feature in $features; do
  [[ "$flags" == *" $feature "* ]] || missing+=("$feature")
done
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "skipped: this processor lacks ${missing[*]}, which the program may use"
  exit 77
fi
exec "$@"
