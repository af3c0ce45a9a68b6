#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The fast object search against the plain one: a minute of differential
# fuzzing under AddressSanitizer and UndefinedBehaviorSanitizer, then one run
# of the benchmark so that CI logs show the figures.
set -euo pipefail
cd "$(dirname "$0")/.."

CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz-search -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGRIDMINT_LIBFUZZER=ON -DGRIDMINT_SANITIZE=ON -DGRIDMINT_BUILD_TESTS=OFF -DGRIDMINT_BUILD_WINDOW=OFF >/dev/null
cmake --build build-fuzz-search --target fuzz_object_search -j "$(nproc)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus"
cp fuzz/corpus/fuzz_object_search/* "$work/corpus/"
(cd "$work" && "$OLDPWD/build-fuzz-search/fuzz/fuzz_object_search" corpus \
  -max_total_time=60 -max_len=8192 -print_final_stats=1 2>&1 | tail -n 12)

build/bench/bench_convert --gridmint "$PWD/build/gridmint" --runs 3 --work "$work/bench"
