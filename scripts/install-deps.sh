#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian 12 packages Gridmint needs, only those missing.
#
#   scripts/install-deps.sh --cli  what building and running the command line need
#   scripts/install-deps.sh        also the window (Qt 6, SDL2)
#   scripts/install-deps.sh --all  also the tests, fuzzing, benchmarks and the packages
#
# apt's own output goes to build/install-deps.log, which is named on failure.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  # compiler and build
  build-essential cmake ninja-build
  # the command line's argument parser and its JSON writer (header only)
  libcli11-dev nlohmann-json3-dev
  # gridmint render: Cairo draws the pictures, Pango shapes their text,
  # libpng encodes the PNG
  libcairo2-dev libpango1.0-dev libpng-dev
  # gridmint import: libosmium reads OSM files (header only; PBF through
  # protozero and zlib, XML through expat, .bz2 through libbz2), toml++ reads
  # the style; gridmint split: zlib's CRC-32 names the tiles, xxHash's XXH3
  # (header only, compiled in) tells that a map read twice read the same
  libosmium2-dev libprotozero-dev zlib1g-dev libbz2-dev libexpat1-dev libtomlplusplus-dev libxxhash-dev
)
if [[ ${1:-} != --cli ]]; then
  packages+=(
    # the window: Qt 6 Widgets, SDL2 audio
    qt6-base-dev libsdl2-dev
  )
fi
if [[ ${1:-} == --all ]]; then
  packages+=(
    # tests and benchmarks
    googletest libgtest-dev libbenchmark-dev
    # fuzzing and sanitizers (clang's libFuzzer and sanitizer runtimes)
    clang clang-14 libclang-rt-14-dev
    # the developer's checks: scripts/tidy.sh and `git clang-format`
    clang-tidy clang-format
    # a virtual display for the window's screenshot
    xvfb xauth
    # the Debian package (dpkg-shlibdeps computes its dependencies) and the
    # checks of its manual page and completion
    dpkg-dev file man-db bash-completion lintian
    # the import's benchmark reads the same extracts with osmium export
    osmium-tool
  )
elif [[ $# -gt 0 && $1 != --cli ]]; then
  echo "Usage: scripts/install-deps.sh [--cli | --all]" >&2
  exit 2
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
((${#missing[@]} > 0)) || exit 0

sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
mkdir -p build
log=build/install-deps.log
echo "Installing ${missing[*]} (apt's output: $log)"
if ! { $sudo apt-get update && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
  tail -n 5 "$log" >&2
  echo "install-deps: apt-get failed; its whole output is in $log" >&2
  exit 1
fi
