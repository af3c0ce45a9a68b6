#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what building, testing and running Gridmint needs on Debian 12.
# Safe to run again: it installs only what is missing.
set -euo pipefail

packages=(
  # build and engine tests
  build-essential cmake ninja-build googletest libgtest-dev libbenchmark-dev
  # fuzzing and sanitizers (clang's libFuzzer and sanitizer runtimes)
  clang clang-14 libclang-rt-14-dev
  # the window: Qt 6 Widgets, SDL2 audio, a virtual display for screenshots
  qt6-base-dev libsdl2-dev xvfb xauth
  libcairo2-dev libpng-dev  # gridmint render: Cairo draws the pictures, libpng encodes the PNG
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if ((${#missing[@]} > 0)); then
  sudo=""
  if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
