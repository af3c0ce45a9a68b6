#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Imports the shared Liechtenstein extract with the default style and draws
# the map into docs/import-liechtenstein.png, the picture the README shows
# (map data © OpenStreetMap contributors, ODbL: the README credits it under
# the picture). Builds what it needs first.
set -euo pipefail
cd "$(dirname "$0")/.."
extract=${GRIDMINT_SHARED_OSM_DIR:-../shared/samples/osm}/liechtenstein.osm.pbf
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target gridmint gridmint-render
build/gridmint import "$extract" -o build/liechtenstein.mp --name Liechtenstein --quiet
# The extract also holds the Rhine up to Lake Constance: the picture keeps to
# the country itself.
build/gridmint render build/liechtenstein.mp --bbox 47.04,9.46,47.28,9.65 --width 900 -o docs/import-liechtenstein.png
