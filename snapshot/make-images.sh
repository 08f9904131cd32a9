#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

# Remakes the README's pictures in docs/images/: frame 51, the top of the bounce, where the
# floor's near edge cuts the mirror image, and one whole bounce as an animated GIF. Builds the
# picture tool with the run preset, as the run command does.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh" run
cd "$top"
cmake --preset run
cmake --build --preset run --parallel "$(nproc)" --target quillmere-snapshot
tool=$top/build/quillmere-snapshot
mkdir -p "$top/docs/images"
"$tool" --frames 51 --output "$top/docs/images/top-of-bounce.png"
"$tool" --animate --output "$top/docs/images/bounce.gif"
