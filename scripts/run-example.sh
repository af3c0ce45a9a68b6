#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# From a fresh checkout: installs what building and running need, builds the
# program and its window only (no tests, fuzz targets or benchmarks), and
# converts the bundled example map into build/example.mpi.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGRIDMINT_BUILD_TESTS=OFF -DGRIDMINT_BUILD_FUZZ=OFF -DGRIDMINT_BUILD_BENCH=OFF >/dev/null
cmake --build build -j "$(nproc)" --target gridmint gridmint-window
build/gridmint convert examples/example.mp -o build/example.mpi
