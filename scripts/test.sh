#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh" test
# Every option is given, so that a cache left by the run command (tests and benchmarks off)
# cannot leave the tests out; finding no tests at all is a failure.
"$top/scripts/build.sh" -DQUILLMERE_WERROR=ON -DQUILLMERE_TESTS=ON -DQUILLMERE_BENCH=ON \
  -DQUILLMERE_SANITIZE=OFF -DQUILLMERE_GLES_WINDOW=ON
ctest --test-dir "${QUILLMERE_BUILD_DIR:-$top/build}" --output-on-failure --no-tests=error --parallel "$(nproc)" -LE long
# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer, but the Wine and
# cross ones: mingw-w64 and the cross compilers' runs have no sanitizers here, and the OpenGL ES
# window is left out (its freeglut leaks a visual at start-up). The label "long" marks the longer
# runs, left to be asked for.
sanitize_build=${QUILLMERE_SANITIZE_BUILD_DIR:-$top/build-sanitize}
QUILLMERE_BUILD_DIR=$sanitize_build "$top/scripts/build.sh" -DQUILLMERE_WERROR=ON -DQUILLMERE_TESTS=ON \
  -DQUILLMERE_BENCH=ON -DQUILLMERE_SANITIZE=ON -DQUILLMERE_GLES_WINDOW=OFF
ctest --test-dir "$sanitize_build" --output-on-failure --no-tests=error --parallel "$(nproc)" -LE 'long|wine'
