#!/usr/bin/env bash
# Builds the browser build (the web preset: Emscripten, into build-web/) and serves it on
# 127.0.0.1 with Python's http.server, printing the page's address; Ctrl-C stops the server.
# QUILLMERE_WEB_PORT chooses the port (default 8000; 0 takes a free one, which the server prints).
# Any arguments go to CMake's configure step.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
port=${QUILLMERE_WEB_PORT:-8000}
if ! command -v em++ >/dev/null; then
  echo "The browser build needs Debian's emscripten package: bash scripts/install-deps.sh test" >&2
  exit 1
fi
cd "$top"
cmake --preset web "$@"
cmake --build --preset web --parallel "$(nproc)"
echo "The page: http://127.0.0.1:$port/ (?size=WxH sizes the canvas, ?frame=N shows a still)"
exec python3 -m http.server --bind 127.0.0.1 --directory "$top/build-web" "$port"
