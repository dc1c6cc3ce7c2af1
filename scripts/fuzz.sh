#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer in build/fuzz (installing what is missing) and
# gives each a short fixed run, starting from its committed corpus. New
# inputs the fuzzer finds go to build/fuzz/corpus, never into tests/; an
# input that breaks a check is saved as build/fuzz/artifacts/<target>-crash-*
# and replays with: build/fuzz/tests/fuzz/<target> <that file>
#
# BWC_FUZZ_RUNS and BWC_FUZZ_SECONDS bound each target's run (whichever ends
# it first); BWC_JOBS is the build's parallelism.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
bash scripts/deps.sh "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"
bash scripts/locales.sh

runs=${BWC_FUZZ_RUNS:-2000000}
seconds=${BWC_FUZZ_SECONDS:-60}
targets=(fuzz_text_to_number fuzz_format fuzz_result_row fuzz_reading fuzz_solve)

CC=clang-14 CXX=clang++-14 cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBWC_FUZZ=ON -DBWC_WERROR=ON
cmake --build build/fuzz -j "${BWC_JOBS:-$(nproc)}" --target "${targets[@]}"

export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
mkdir -p build/fuzz/artifacts
for target in "${targets[@]}"; do
  mkdir -p "build/fuzz/corpus/$target"
  echo "== $target: at most $runs runs or $seconds s, under a decimal-comma locale"
  # The first directory receives what the fuzzer adds; the committed one is
  # only read.
  LC_ALL=de_DE.UTF-8 "build/fuzz/tests/fuzz/$target" -runs="$runs" -max_total_time="$seconds" \
    -timeout=10 -print_final_stats=1 -artifact_prefix="build/fuzz/artifacts/$target-" \
    "build/fuzz/corpus/$target" "tests/fuzz/corpus/$target"
done
echo "fuzzing: ${#targets[@]} targets ran without a finding"
