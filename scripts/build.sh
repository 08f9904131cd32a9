#!/usr/bin/env bash
# Configures and builds into build/ (or $QUILLMERE_BUILD_DIR), passing on any CMake options.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${QUILLMERE_BUILD_DIR:-$top/build}
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$build" --parallel "$(nproc)"
