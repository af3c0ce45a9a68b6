#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Draws the pictures the README shows: the bundled example map with its grid
# (docs/example-grid.png), the example map with its labels
# (docs/example-map.png) and a corner of the benchmarks' generated
# 17,000,000-byte map zoomed with --bbox (docs/generated-zoom.png). Builds
# what it needs first.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGRIDMINT_BUILD_BENCH=ON >/dev/null
cmake --build build --target gridmint gridmint-render write_map
build/gridmint render examples/example.mp --grid --width 1200 -o docs/example-grid.png
build/gridmint render examples/example.mp --width 1200 -o docs/example-map.png
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build/bench/write_map "$work/generated.mp" 17000000
build/gridmint render "$work/generated.mp" --bbox 46.00,6.00,46.05,6.07 --width 1200 -o docs/generated-zoom.png
