#!/usr/bin/env bash
# Builds everything with warnings as errors (installing what is missing) and
# runs the whole test suite headless.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
bash scripts/deps.sh "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
bash scripts/locales.sh
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBWC_WERROR=ON
cmake --build build/test
# The tests in parallel, one a core: those that share something (the print
# server) say so to ctest and take turns.
ctest --test-dir build/test --output-on-failure -j "${CTEST_PARALLEL_LEVEL:-$(nproc)}"
