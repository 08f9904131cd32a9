#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh" test
"$top/scripts/build.sh" -DQUILLMERE_WERROR=ON
ctest --test-dir "${QUILLMERE_BUILD_DIR:-$top/build}" --output-on-failure --parallel "$(nproc)"
