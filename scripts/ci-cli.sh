#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# CI for the command line beyond its tests: builds the two Debian packages
# from build/ (configured by scripts/test.sh), checks them with lintian and
# checks that gridmint needs neither Qt nor SDL, installs gridmint alone and
# checks the installed program, drawing program, manual page, completion, one
# conversion and one picture, then adds gridmint-window and checks the window
# is there, and removes both again; then one run of the batch benchmark.
set -euo pipefail
cd "$(dirname "$0")/.."

work=$(mktemp -d)
installed=""
cleanup() {
  if [[ -n $installed ]]; then
    DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq gridmint gridmint-window >/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

echo "== the Debian packages"
rm -f build/gridmint_*.deb build/gridmint-window_*.deb
(cd build && cpack -G DEB >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
deb=$(ls build/gridmint_*.deb)
window_deb=$(ls build/gridmint-window_*.deb)
for package in "$deb" "$window_deb"; do
  echo "$package: $(stat -c %s "$package") bytes"
  echo "Depends: $(dpkg-deb --field "$package" Depends)"
  dpkg-deb --contents "$package" | awk '$6 !~ /\/$/ {print "  " $6}'
done
# The command line suits a server: no Qt and no SDL come with it.
if dpkg-deb --field "$deb" Depends | grep -Eq 'libqt|libsdl'; then
  echo "gridmint depends on Qt or SDL" >&2
  exit 1
fi
# render's Pango and import's OSM readers come with the command line, not the window.
if ! dpkg-deb --field "$deb" Depends | grep -q 'libpango'; then
  echo "gridmint does not depend on Pango, which render needs" >&2
  exit 1
fi
if dpkg-deb --field "$window_deb" Depends | grep -Eq 'libpango|libexpat|libbz2'; then
  echo "gridmint-window depends on what only the command line needs" >&2
  exit 1
fi
# Lintian-clean: no error, no warning (its informational notes may stay).
lintian --fail-on error,warning "$deb" "$window_deb"
echo "lintian: both packages clean"

installed=yes
if ! DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$PWD/$deb" >"$work/apt.log" 2>&1; then
  cat "$work/apt.log"
  exit 1
fi
version=$(sed -n 's/^project(gridmint VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[[ $(/usr/bin/gridmint --version) == "gridmint $version" ]]
[[ $(man -w gridmint) == /usr/share/man/man1/gridmint.1.gz ]]
man gridmint 2>&1 | grep -q 'gridmint convert MAP.mp'
test -x /usr/libexec/gridmint/gridmint-render
test ! -e /usr/libexec/gridmint/gridmint-window
test -f /usr/share/doc/gridmint/copyright
test -f /usr/share/gridmint/default-style.toml
man gridmint 2>&1 | grep -q 'gridmint import EXTRACT.osm.pbf'
# Without the window, gridmint alone says where it is and shows the help.
/usr/bin/gridmint 2>"$work/no-window.err" | grep -q '^Usage: gridmint COMMAND'
grep -q 'package gridmint-window' "$work/no-window.err"
bash -c '. /usr/share/bash-completion/bash_completion && { _completion_loader gridmint || true; } && complete -p gridmint' |
  grep -q '_gridmint'
# One conversion by the installed program gives the file the build gives.
/usr/bin/gridmint convert examples/example.mp -o "$work/installed.mpi"
build/gridmint convert examples/example.mp -o "$work/built.mpi" --quiet
cmp "$work/installed.mpi" "$work/built.mpi"
/usr/bin/gridmint verify "$work/installed.mpi"
/usr/bin/gridmint render "$work/installed.mpi" -o "$work/installed.png" --grid
test -s "$work/installed.png"
# The installed program splits too (its children are the installed program).
/usr/bin/gridmint split examples/example.mp -d "$work/tiles" --max-bytes 20000 --quiet
test -s "$work/tiles/tiles.txt"
# The installed program imports an extract (OSM XML read through expat).
/usr/bin/gridmint import tests/import/fixtures/small.osm -o "$work/small.mp" --quiet
grep -q '^\[POLYLINE\]' "$work/small.mp"
if ! DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$PWD/$window_deb" >"$work/apt.log" 2>&1; then
  cat "$work/apt.log"
  exit 1
fi
test -x /usr/libexec/gridmint/gridmint-window
test -f /usr/share/applications/gridmint.desktop
test -f /usr/share/icons/hicolor/32x32/apps/gridmint.png
echo "the installed packages work"

echo "== many maps at once"
build/bench/bench_batch --gridmint "$PWD/build/gridmint" --work "$work/batch"

echo "== a map larger than one file, split"
build/bench/bench_split --gridmint "$PWD/build/gridmint" --sizes 40M --runs 1 --work "$work/split"
