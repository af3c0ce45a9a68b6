#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# From a fresh checkout: installs what building, testing and packaging need,
# builds everything, runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --all
scripts/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j "$(nproc)" "$@"
