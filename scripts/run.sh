#!/usr/bin/env bash
# Installs what is missing, builds, and starts the demo on the current display.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh" run
"$top/scripts/build.sh" -DQUILLMERE_TESTS=OFF
program=${QUILLMERE_BUILD_DIR:-$top/build}/quillmere

if [[ -z "${DISPLAY:-}" ]]; then
  cat >&2 <<MESSAGE
There is no display to show the window on (DISPLAY is not set).
Start the demo under a virtual X server instead, for instance:
  sudo apt-get install xvfb
  xvfb-run -a -s '-screen 0 640x480x24' $program
MESSAGE
  exit 1
fi
exec "$program" "$@"
