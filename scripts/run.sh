#!/usr/bin/env bash
# Builds the calculator (installing what is missing) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
bash scripts/deps.sh "${BUILD_PACKAGES[@]}"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBWC_BUILD_TESTS=OFF
cmake --build build/release
exec build/release/app/barrel-weight-calculator "$@"
