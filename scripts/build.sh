#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Configures and builds everything into build/: the program, the window, the
# tests, the fuzz targets and the benchmarks (build/gridmint is the program).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGRIDMINT_BUILD_TESTS=ON -DGRIDMINT_BUILD_FUZZ=ON -DGRIDMINT_BUILD_BENCH=ON "$@" >/dev/null
cmake --build build -j "$(nproc)"
