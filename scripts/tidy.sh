#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs clang-tidy (the checks of .clang-tidy) over the project's own sources,
# with the compile commands of the dev preset's build (configured when
# missing). Prints the findings; exits 0 whatever they are, as the checks
# are for the developer to weigh.
#
#   scripts/tidy.sh                  every source file
#   scripts/tidy.sh engine/ cli/x    the files whose path matches one of these
set -euo pipefail
cd "$(dirname "$0")/.."

build=${TIDY_BUILD:-build-dev}
if [[ ! -f $build/compile_commands.json ]]; then
  cmake --preset dev -B "$build" >/dev/null
fi
rooms='(engine|text|reader|report|render|split|import|cli|shell|platform|tests|fuzz|bench)'
patterns=("$PWD/$rooms/")
if (($# > 0)); then
  patterns=()
  for path in "$@"; do
    patterns+=("$PWD/$path")
  done
fi
# -Wno-unknown-warning-option: clang does not know every GCC warning the
# build names (a file's -Wno-stringop-overread).
run-clang-tidy -quiet -p "$build" -j "$(nproc)" -extra-arg=-Wno-unknown-warning-option "${patterns[@]}"
