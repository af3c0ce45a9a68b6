#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# From a fresh checkout: installs what is missing, builds, and converts the
# bundled example map into build/example.mpi.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
build/gridmint convert examples/example.mp -o build/example.mpi
