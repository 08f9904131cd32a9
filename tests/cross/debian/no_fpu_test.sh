#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

# Checks that each executable is built for ARMv5TE with software floating point: its build
# attributes name that architecture and no floating-point unit or vector extension, and its ELF
# header says it follows the soft-float calling convention.
# Usage: no_fpu_test.sh READELF EXECUTABLE...
set -euo pipefail
readelf=$1
shift
failed=0
for program in "$@"; do
  attributes=$("$readelf" -A "$program")
  header=$("$readelf" -h "$program")
  if ! grep -qx '  Tag_CPU_arch: v5TE' <<<"$attributes"; then
    echo "$program: not built for ARMv5TE:"
    echo "$attributes"
    failed=1
  fi
  if grep -E 'Tag_(FP_arch|VFP_arch|Advanced_SIMD_arch|ABI_VFP_args|ABI_HardFP_use)' \
    <<<"$attributes"; then
    echo "$program: uses a floating-point unit or vector extension (above)"
    failed=1
  fi
  if ! grep -q 'Flags:.*soft-float ABI' <<<"$header"; then
    echo "$program: its ELF header does not say soft-float ABI:"
    grep 'Flags:' <<<"$header"
    failed=1
  fi
done
exit "$failed"
