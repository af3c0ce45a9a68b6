#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# CI for bad input: every fuzz target about a minute under AddressSanitizer
# and UndefinedBehaviorSanitizer, with the code's asserts on, starting from
# its seed corpus, then the whole test suite once in the developer build
# (CMakePresets.json's dev: warnings as errors, asserts, the same sanitizers). Each step has its own build
# folder; nothing is written into the source tree.
#
#   FUZZ_SECONDS=60   time per fuzz target
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
fuzz_seconds=${FUZZ_SECONDS:-60}
fuzz_build=build-ci-fuzz
sanitize_build=build-ci-sanitize

echo "== fuzzing with libFuzzer, ASan, UBSan and the asserts (${fuzz_seconds} s per target)"
# fuzzer-no-link puts coverage into the engine and the reader too, not only
# into the targets, so that the fuzzer sees their branches.
cmake -S . -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
  -DGRIDMINT_LIBFUZZER=ON -DGRIDMINT_SANITIZE=ON -DGRIDMINT_ASSERTS=ON -DGRIDMINT_BUILD_TESTS=OFF >/dev/null
targets=$(sed -n 's/^gridmint_add_fuzzer(\([A-Za-z0-9_]*\).*/\1/p' fuzz/CMakeLists.txt)
# shellcheck disable=SC2086
cmake --build "$fuzz_build" -j "$jobs" --target $targets

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for target in $targets; do
  mkdir -p "$work/$target" "$work/artifacts"
  seeds=fuzz/corpus/$target
  [[ -d "$seeds" ]] || seeds=""
  echo "-- $target"
  # New inputs go to the scratch corpus; the seed folder is only read.
  if ! "$fuzz_build/fuzz/$target" -max_total_time="$fuzz_seconds" -print_final_stats=1 \
      -artifact_prefix="$work/artifacts/$target-" "$work/$target" $seeds >"$work/$target.log" 2>&1; then
    tail -n 60 "$work/$target.log"
    for crash in "$work"/artifacts/"$target"-*; do
      [[ -e "$crash" ]] || continue
      echo "failing input ($crash), base64:"
      base64 "$crash"
    done
    echo "$target: failure; reproduce with: $fuzz_build/fuzz/$target FILE"
    exit 1
  fi
  grep -E '^stat::number_of_executed_units|^Done' "$work/$target.log" || true
done

echo "== the test suite in the developer build: warnings as errors, asserts, ASan and UBSan"
# The dev preset of CMakePresets.json, in a folder of its own.
cmake --preset dev -B "$sanitize_build" >/dev/null
cmake --build "$sanitize_build" -j "$jobs"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$sanitize_build" --output-on-failure -j "$jobs"
