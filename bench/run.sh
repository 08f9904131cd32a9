#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

# Builds the benchmarks (the bench preset: RelWithDebInfo, into build-bench/), runs them,
# and prints the figures as Markdown; they are written to figures.md in that folder too. Takes a
# few minutes, most of it in callgrind and the timed windowed runs.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build-bench
bin=$build/bench

# Medians of repeated timings, the repetitions of both frames and all sizes in random order.
frameBenchOptions=(--benchmark_repetitions=7 --benchmark_report_aggregates_only=true
                   --benchmark_enable_random_interleaving=true --benchmark_min_time=0.3)

# Frames that callgrind counts and the size it counts them at: the device's screen, the smallest
# size, where the driver's work is least and so the program's share is greatest.
callgrindFrames=100
callgrindSize=240x320

# Frames over which the heap calls are counted, per size.
heapFrames=100

# Seconds each windowed run lasts, and runs of each program per size.
windowSeconds=3
windowRuns=5

sizes=(240x320 480x640 1024x768)

"$top/scripts/install-deps.sh" test
(cd "$top" && cmake --preset bench && cmake --build --preset bench --parallel "$(nproc)") >&2

# The program's own functions, one a line as the demangler names them: everything that its
# object files (those of the OpenGL ES library that the benchmarks link) define as code.
programFunctions() {
  nm --defined-only -C "$build/linux/libquillmere_core_gles.a" | sed -n 's/^[0-9a-f]* [Tt] //p' | sort -u
}

# Sums callgrind's self cost of the program's own functions (listed in the first file) and of
# each kind of code (counted in the second), per frame.
instructionShares() {
  callgrind_annotate --auto=no --threshold=100 "$2" | awk -v frames="$3" '
    function count(field) { gsub(",", "", field); return field + 0 }
    BEGIN {
      kinds = 5
      kindName[1] = "the driver'"'"'s code compiled at run time (shading, depth, stencil, blending)"
      kindName[2] = "the driver library (rasterising, set-up, state)"
      kindName[3] = "the C library (memcpy, memset, malloc)"
      kindName[4] = "the executable (the program and this host)"
      kindName[5] = "other libraries"
    }
    FNR == NR { listed[++functions] = $0; own[$0] = 0; next }
    /PROGRAM TOTALS/ { total = count($1) }
    / \[.*\]$/ && $2 ~ /^\(/ {
      object = $NF
      if (object ~ /frame_instructions\]$/) {
        name = $0
        sub(/^ *[0-9,]+ +\( *[0-9.]+%\) +/, "", name)
        sub(/ \[[^]]*\]$/, "", name)
        sub(/^[^:]*:/, "", name)
        if (name in own) {
          own[name] += count($1)
          counted[name] = 1
          program += count($1)
        }
      }
      if (object == "[???]") kind = 1
      else if (object ~ /_dri\.so\]$/) kind = 2
      else if (object ~ /libc\.so/) kind = 3
      else if (object ~ /frame_instructions\]$/) kind = 4
      else kind = 5
      byKind[kind] += count($1)
    }
    END {
      if (functions == 0 || total == 0 || program == 0) {
        print "callgrind counted nothing in the program'"'"'s functions" > "/dev/stderr"
        exit 1
      }
      printf "Frames counted: %d; all instructions per frame: %.0f.\n\n", frames, total / frames
      print "| the program'"'"'s function | instructions per frame (self) |"
      print "|---|---|"
      for (i = 1; i <= functions; ++i) {
        shown = listed[i]
        sub(/\(.*/, "", shown)
        printf "| %s | %s |\n", shown, listed[i] in counted ? sprintf("%.1f", own[listed[i]] / frames) : "none of its own (inlined, or not called in the frames)"
      }
      printf "| **all of them** | **%.1f**, %.4f%% of the frame |\n\n", program / frames, 100 * program / total
      print "| where the frame'"'"'s instructions go | per frame | share |"
      print "|---|---|---|"
      for (kind = 1; kind <= kinds; ++kind)
        printf "| %s | %.0f | %.2f%% |\n", kindName[kind], byKind[kind] / frames, 100 * byKind[kind] / total
    }' "$1" -
}

{
  echo "# Frame cost figures"
  echo
  echo "Taken $(date -u '+%Y-%m-%d %H:%M UTC') on $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) cores;" \
       "load average at the start $(cut -d' ' -f1-3 /proc/loadavg)."
  echo
  echo "## Offscreen frames per second (OpenGL ES 1.1 pbuffer, glFinish after each frame)"
  echo
  echo "### The driver's default threads"
  echo
  "$bin/frame_bench" "${frameBenchOptions[@]}"
  echo
  echo "### One thread: the driver rasterises on the calling thread, as on a single-core device"
  echo
  LP_NUM_THREADS=0 "$bin/frame_bench" "${frameBenchOptions[@]}"
  echo
  echo "## Instructions per frame (callgrind, $callgrindSize, driver rasterising on the calling thread)"
  echo
  out=$(mktemp /tmp/quillmere-callgrind-XXXXXX)
  LP_NUM_THREADS=0 valgrind --tool=callgrind --callgrind-out-file="$out" --smc-check=all-non-file \
    --collect-atstart=no --toggle-collect='runFrames*' \
    "$bin/frame_instructions" "$callgrindSize" "$callgrindFrames" 2>/dev/null
  functionList=$(mktemp /tmp/quillmere-functions-XXXXXX)
  programFunctions > "$functionList"
  instructionShares "$functionList" "$out" "$callgrindFrames"
  rm -f "$out" "$functionList"
  echo
  echo "## Heap calls per frame after start-up (all threads, $heapFrames frames per size)"
  echo
  "$bin/frame_heap" "$heapFrames" "${sizes[@]}"
  echo
  echo "## Windowed, under Xvfb: the demo against a program that only clears and swaps"
  echo
  xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$bin/window_bench" "$windowSeconds" "$windowRuns" "$build/libswap_count.so" "$build/quillmere" \
    "$bin/clear_swap" "${sizes[@]}"
} | tee "$build/figures.md"
echo >&2
echo "Figures written to $build/figures.md" >&2
