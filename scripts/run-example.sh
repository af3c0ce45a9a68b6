#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# From a fresh checkout: installs what the command line needs, builds it
# alone (no window, tests, fuzz targets or benchmarks; no debug information)
# and converts the bundled example map into build/example.mpi, so that the
# first result comes soon; then installs and builds the window.
set -euo pipefail
cd "$(dirname "$0")/.."
configure() {
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DGRIDMINT_BUILD_TESTS=OFF -DGRIDMINT_BUILD_FUZZ=OFF -DGRIDMINT_BUILD_BENCH=OFF "$@" >/dev/null
}
scripts/install-deps.sh --cli
configure -DGRIDMINT_BUILD_WINDOW=OFF
cmake --build build -j "$(nproc)" --target gridmint
build/gridmint convert examples/example.mp -o build/example.mpi
echo "run-example: build/gridmint works; now the window (build/gridmint without arguments opens it)"
scripts/install-deps.sh
configure -DGRIDMINT_BUILD_WINDOW=ON
cmake --build build -j "$(nproc)" --target gridmint gridmint-window
