#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

# Installs what is missing, builds the run preset into build/, and starts the demo on the current
# display, passing any arguments on to it; with no display, draws its animation into a file.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh" run
cd "$top"
cmake --preset run
cmake --build --preset run --parallel "$(nproc)"
program=$top/build/quillmere

# Without a display the window cannot open: the scene is drawn offscreen into a file instead.
if [[ -z "${DISPLAY:-}" ]]; then
  animation=$top/build/quillmere.gif
  "$top/build/quillmere-snapshot" --animate --output "$animation"
  cat <<MESSAGE
There is no display to show the window on (DISPLAY is not set), so the scene was drawn
offscreen instead: one whole bounce of the cube, as an animated GIF, is in
  $animation
To see the window, run this again on a display, or start it under a virtual X server:
  sudo apt-get install xvfb    # once
  xvfb-run -a -s '-screen 0 640x480x24' $program
MESSAGE
  exit 0
fi
exec "$program" "$@"
