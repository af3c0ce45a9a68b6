#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Draws the bundled example map with its grid into docs/example-grid.png, the
# picture the README shows. Builds what it needs first.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target gridmint gridmint-render
build/gridmint render examples/example.mp --grid --width 1200 -o docs/example-grid.png
