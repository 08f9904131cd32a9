#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib
#
# Runs one fuzz target for a bounded time on a copy of its seed corpus (the tree is never
# written), with the options' dictionary, in a fresh work folder that keeps the grown corpus
# and any finding. Fails on any finding: a crash, a sanitizer's report, a leak, an input slower
# than 10 s or a broken promise; libFuzzer exits non-zero on each.
# Usage: run.sh TARGET SEEDS DICTIONARY SECONDS WORK
set -euo pipefail
target=$(realpath "$1") seeds=$(realpath "$2") dictionary=$(realpath "$3") seconds=$4
work=$(realpath -m "$5")
check="fuzz $(basename "$target")"
# shellcheck source=tests/support/fail.sh
source "$(dirname "$0")/../support/fail.sh"

rm -rf "$work"
mkdir -p "$work/corpus" "$work/findings"
cp "$seeds"/* "$work/corpus/"
# The work folder is the current one, so that nothing the target might write lands elsewhere.
cd "$work"
# libFuzzer's progress goes to a log, so that the test's output ends with its report or figures.
status=0
"$target" -max_total_time="$seconds" -dict="$dictionary" -detect_leaks=1 -timeout=10 \
  -print_final_stats=1 -artifact_prefix="$work/findings/" "$work/corpus" >"$work/fuzz.log" 2>&1 ||
  status=$?
if [[ $status -ne 0 ]]; then
  tail -n 60 "$work/fuzz.log"
  fail "status $status; the whole log is $work/fuzz.log, and the input that failed is in $work/findings"
fi
grep -E '^#[0-9]+[[:space:]]+DONE|^stat::' "$work/fuzz.log"
