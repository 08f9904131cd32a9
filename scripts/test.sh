#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

# Installs what is missing, then configures, builds and runs every test through the presets:
# the test workflow in build-test/, then the sanitize workflow in build-sanitize/ (the same tests
# built with AddressSanitizer and UndefinedBehaviorSanitizer), then the fuzz workflow in
# build-fuzz/ (the picture tool's fuzz targets, a minute each). The test presets leave out the
# longer runs (label long) and fail when a tree holds no tests.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh" test
cd "$top"
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
cmake --workflow --preset test
cmake --workflow --preset sanitize
cmake --workflow --preset fuzz
