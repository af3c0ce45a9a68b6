#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# One run of the conversion benchmarks, so that CI logs show the figures: the
# 1 MB and 17,000,000-byte generated maps end to end against copying them, the
# plain object search against the fast one, and every awkward shape at small
# sizes in every mode against cp (a shape that runs past its time limit, or a
# conversion that dies, fails the run). The fast search's differential fuzz
# target runs with the others in ci-trust.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build/bench/bench_convert --gridmint "$PWD/build/gridmint" --runs 5 --work "$work"
build/bench/bench_awkward --gridmint "$PWD/build/gridmint" --sizes 250000,1000000 --runs 3 --limit 60 \
  --work "$work/awkward"
