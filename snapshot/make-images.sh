#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

# Remakes the README's pictures in docs/images/: frame 51, the top of the bounce, where the
# floor's near edge cuts the mirror image; one whole bounce as an animated GIF; and frame 51's
# four passes side by side. Builds the picture tool with the run preset, as the run command does.
set -euo pipefail
# The same bytes on any x86-64 machine: llvmpipe generates its code for the processor it runs on
# (with AVX2 and FMA a few pixels of most frames come out one level apart), so the pictures are
# drawn by softpipe, with the vertex stage's generated code off too (DRAW_USE_LLVM=0).
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=softpipe DRAW_USE_LLVM=0
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh" run
cd "$top"
cmake --preset run
cmake --build --preset run --parallel "$(nproc)" --target quillmere-snapshot
tool=$top/build/quillmere-snapshot
mkdir -p "$top/docs/images"
"$tool" --frames 51 --output "$top/docs/images/top-of-bounce.png"
"$tool" --animate --output "$top/docs/images/bounce.gif"
# The four passes of frame 51 side by side, each picture the frame as it stands after its pass:
# the stencil mask, the mirror image inside it, the floor blended over that, the cube on top;
# light grey gaps, which neither the mask's white nor the floor's grey is.
passes=$(mktemp -d)
trap 'rm -rf "$passes"' EXIT
for pass in 1 2 3 4; do
  "$tool" --frames 51 --passes "$pass" --output "$passes/pass-$pass.png"
  pngtopnm "$passes/pass-$pass.png" >"$passes/pass-$pass.ppm"
done
ppmmake rgb:c0/c0/c0 8 320 >"$passes/gap.ppm"
pnmcat -lr "$passes/pass-1.ppm" "$passes/gap.ppm" "$passes/pass-2.ppm" "$passes/gap.ppm" \
  "$passes/pass-3.ppm" "$passes/gap.ppm" "$passes/pass-4.ppm" | pnmtopng >"$top/docs/images/passes.png"
