#!/usr/bin/env bash
# Lints the translation units the last 20 commits changed (fewer in a shorter history): a changed .cpp, and
# the .cpp beside a changed header. Usage: lint-changed.sh BUILD_DIR JOBS. Findings fail (.clang-tidy).
set -euo pipefail
build=$1 jobs=${2:-2}
cd "$(dirname "$0")/.."
base=$(git rev-list --max-count=21 HEAD | tail -1)
units=()
while IFS= read -r f; do
  case $f in
    *.cpp) [ -f "$f" ] && units+=("$PWD/$f") ;;
    *.h) [ -f "${f%.h}.cpp" ] && units+=("$PWD/${f%.h}.cpp") ;;
  esac
done < <(git diff --name-only "$base" HEAD -- apps bench fuzz src tests | sort -u)
if [ ${#units[@]} -eq 0 ]; then
  echo "lint-changed: no source changed in the last 20 commits"
  exit 0
fi
echo "lint-changed: ${#units[@]} files changed since $(git rev-parse --short "$base")"
# One anchored pattern for the files (run-clang-tidy matches it against compile_commands.json).
pattern="^($(printf '%s\n' "${units[@]}" | sort -u | sed 's/[.+]/\\&/g' | paste -sd'|'))$"
run-clang-tidy -quiet -j "$jobs" -p "$build" "$pattern"
