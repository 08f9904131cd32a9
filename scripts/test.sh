#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh" test
"$top/scripts/build.sh" -DQUILLMERE_WERROR=ON -DQUILLMERE_GLES_WINDOW=ON
ctest --test-dir "${QUILLMERE_BUILD_DIR:-$top/build}" --output-on-failure --parallel "$(nproc)" -LE long
# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer, but the Wine ones:
# mingw-w64 has no sanitizers. The label "long" marks the longer runs, left to be asked for.
sanitize_build=${QUILLMERE_SANITIZE_BUILD_DIR:-$top/build-sanitize}
QUILLMERE_BUILD_DIR=$sanitize_build "$top/scripts/build.sh" -DQUILLMERE_WERROR=ON -DQUILLMERE_SANITIZE=ON
ctest --test-dir "$sanitize_build" --output-on-failure --parallel "$(nproc)" -LE 'long|wine'
