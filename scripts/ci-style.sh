#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# CI for the style of the last change: `git clang-format --diff` over the
# lines it changed (a difference fails the run), then clang-tidy over the
# C++ files it changed, within a time budget that keeps CI's whole run within
# its limit (its findings are listed for the developer to weigh, as
# .clang-tidy says; they do not fail the run).
#
# The change is what the last commit brings against its first parent. On
# main, where a branch lands as a merge, that is main before the merge: the
# whole branch is checked, however many commits it has; a commit made on main
# itself is checked alone. A developer checks a branch before it lands with
# STYLE_BASE=main. A file the change moves is compared with its old self, not
# taken as new: moving a file asks no reformatting of its old lines.
#
#   STYLE_BASE=HEAD^1    what the change is measured from
#   TIDY_SECONDS=300     clang-tidy's budget; a run that outlasts it says so
set -euo pipefail
cd "$(dirname "$0")/.."

base=${STYLE_BASE:-HEAD^1}
if ! git rev-parse --verify --quiet "$base^{commit}" >/dev/null; then
  echo "no $base to measure the change from (a first commit, or a shallow clone): nothing to check"
  exit 0
fi
base=$(git rev-parse "$base^{commit}")
echo "== the change: $(git rev-parse --short "$base")..$(git rev-parse --short HEAD)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The base with the change's moves made in it: git clang-format compares two
# commits path by path and would take a moved file as all new.
export GIT_INDEX_FILE=$work/index
git read-tree "$base"
git diff -M --name-status --diff-filter=R "$base" HEAD | while IFS=$'\t' read -r _ old new; do
  read -r mode _ blob _ < <(git ls-tree "$base" -- "$old")
  git update-index --force-remove -- "$old"
  git update-index --add --cacheinfo "$mode,$blob,$new"
done
moved_tree=$(git write-tree)
unset GIT_INDEX_FILE
moved_base=$(GIT_AUTHOR_NAME=ci GIT_AUTHOR_EMAIL=ci@localhost GIT_COMMITTER_NAME=ci GIT_COMMITTER_EMAIL=ci@localhost \
  git commit-tree "$moved_tree" -p "$base" -m "the base, with the change's moves")

echo "== git clang-format --diff on the lines the change touched"
# Its exit status says nothing (this version of git-clang-format drops it):
# a difference is told by the diff it prints.
git clang-format --extensions h,hpp,cpp,cc --diff "$moved_base" HEAD >"$work/format.diff"
if grep -q '^diff --git' "$work/format.diff"; then
  cat "$work/format.diff"
  echo "the change is not formatted as .clang-format says: apply the diff above ('git apply'), or run" \
    "'git clang-format' on each commit before it lands"
  exit 1
fi
cat "$work/format.diff"

echo "== clang-tidy over the C++ sources the change touched (budget ${TIDY_SECONDS:-300} s)"
# A file moved unchanged (R100) holds nothing new to look at.
mapfile -t files < <(git diff -M --name-status --diff-filter=AMR "$base" HEAD |
  awk -F'\t' '$1 != "R100" {print $NF}' | grep -E '\.cpp$' |
  grep -E '^(engine|text|reader|report|render|split|import|cli|shell|platform|tests|fuzz|bench)/' || true)
if ((${#files[@]} == 0)); then
  echo "no C++ source changed"
  exit 0
fi
build=build-ci-tidy
# The compile commands are all clang-tidy needs: a configured dev build.
cmake --preset dev -B "$build" >/dev/null
paths=()
for file in "${files[@]}"; do
  paths+=("$PWD/$file")
done
status=0
# Unbuffered, so that what it found before the budget ran out is kept.
PYTHONUNBUFFERED=1 timeout "${TIDY_SECONDS:-300}" run-clang-tidy -quiet -p "$build" -j "$(nproc)" \
  -extra-arg=-Wno-unknown-warning-option "${paths[@]}" >"$work/tidy.log" 2>&1 || status=$?
# run-clang-tidy colours its lines whatever it writes to.
sed 's/\x1b\[[0-9;]*m//g' "$work/tidy.log" | grep -E '^/.*: (warning|error):' | sort -u >"$work/findings" || true
cat "$work/findings"
findings=$(wc -l <"$work/findings")
if ((status == 124)); then
  echo "clang-tidy ran out of its ${TIDY_SECONDS:-300} s before it had looked at all ${#files[@]} files"
fi
echo "clang-tidy: $findings findings in ${#files[@]} changed files (listed for the developer to weigh)"
