#!/usr/bin/env bash
# Builds everything, tests included, with AddressSanitizer (leak checking
# on) and UndefinedBehaviorSanitizer in build/asan (installing what is
# missing) and runs the whole test suite there, the locale runs included.
# Any finding ends its test with a failure.
#
# BWC_JOBS is the parallelism of the build and of ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
bash scripts/deps.sh "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
bash scripts/locales.sh

jobs=${BWC_JOBS:-$(nproc)}
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBWC_SANITIZE=ON -DBWC_WERROR=ON
cmake --build build/asan -j "$jobs"

export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
ctest --test-dir build/asan --output-on-failure -j "$jobs"
