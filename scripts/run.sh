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
The window needs a display: a desktop session, or DISPLAY set to one (it is not set here).
So the scene was drawn offscreen instead: one whole bounce of the cube, 104 frames at 240x320,
as an animated GIF in
  $animation
Open it in an image viewer or a web browser, here or on a machine with a screen; on a desktop:
  xdg-open ${animation@Q}
To see the window, run this command again from a desktop session.
MESSAGE
  exit 0
fi
exec "$program" "$@"
