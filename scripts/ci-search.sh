#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# One run of the conversion benchmark, so that CI logs show the figures: the
# 1 MB and 17,000,000-byte generated maps, end to end against copying them,
# and the plain object search against the fast one. (The fast search's
# differential fuzz target runs with the others in ci-trust.sh.)
set -euo pipefail
cd "$(dirname "$0")/.."

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build/bench/bench_convert --gridmint "$PWD/build/gridmint" --runs 5 --work "$work"
