#!/usr/bin/env bash
# Builds the benchmarks in Release (installing what is missing) and runs
# them: the kernels, the form's actions and the results table headless, then
# the start-up, memory and idle figures against a bare Qt window under Xvfb.
# With --peers the start-up run also measures the desktop calculators of
# PEER_PACKAGES (installed when missing). Other arguments go to the benchmark
# program (e.g. --benchmark_filter=table).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
peers=()
args=()
for arg in "$@"; do
  if [ "$arg" = --peers ]; then
    # Each package's program has the package's name.
    for peer in "${PEER_PACKAGES[@]}"; do peers+=(--peer "$peer=$peer"); done
  else
    args+=("$arg")
  fi
done
extra=()
[ ${#peers[@]} -eq 0 ] || extra=("${PEER_PACKAGES[@]}")
bash scripts/deps.sh "${BUILD_PACKAGES[@]}" "${BENCH_PACKAGES[@]}" "${extra[@]}"
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBWC_BUILD_BENCH=ON -DBWC_BUILD_TESTS=OFF
cmake --build build/bench -j2
# The print benchmark goes to a PDF file; the print support is pointed at no
# print server at all, so that not even a dialog default reaches the
# machine's printers.
mkdir -p build/bench/no-print-server
export CUPS_SERVER="$PWD/build/bench/no-print-server/none.sock" CUPS_SERVERROOT="$PWD/build/bench/no-print-server" \
  PRINTER= LPDEST=
build/bench/bench/bwc_bench --benchmark_repetitions=5 --benchmark_display_aggregates_only=true "${args[@]}"
build/bench/bench/bwc_startup build/bench/app/barrel-weight-calculator build/bench/bench/bwc_bare_window \
  "${peers[@]}" --log build/bench/startup.log
