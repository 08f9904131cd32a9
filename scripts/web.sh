#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

# Builds the browser build (the web preset: Emscripten, into build-web/) and serves its page
# folder, build-web/page/, on 127.0.0.1 (web/serve.py), printing the page's address once the
# server listens; Ctrl-C stops the server. QUILLMERE_WEB_PORT chooses the port, a whole number
# from 1 to 65535 (8000 unless given), checked before the build so that a refused or taken port
# costs no build. Any arguments go to CMake's configure step.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
port=${QUILLMERE_WEB_PORT:-8000}
if ! command -v em++ >/dev/null || ! command -v esbuild >/dev/null; then
  echo "The browser build needs Debian's emscripten and esbuild packages:" \
    "apt-get install emscripten esbuild" >&2
  exit 1
fi
python3 "$top/web/serve.py" --check "$port"
cd "$top"
# The app's icons are drawn by this machine's picture tool, the run build's: made here when it
# is missing and the run packages are there, and without it the page is built without icons.
if [[ ! -x build/quillmere-snapshot ]]; then
  if ! { cmake --preset run >/dev/null &&
    cmake --build --preset run --target quillmere-snapshot; }; then
    echo "No picture tool (it needs the run packages: bash scripts/install-deps.sh run)," \
      "so the page has no app icons" >&2
  fi
fi
cmake --preset web "$@"
cmake --build --preset web --parallel "$(nproc)"
exec python3 "$top/web/serve.py" "$top/build-web/page" "$port"
