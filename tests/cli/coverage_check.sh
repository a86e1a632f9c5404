#!/usr/bin/env bash
# mrv test --coverage counts the lines of a small game script (a loop, a function never called) exactly as
# Lua runs them, over every code line of the file, and genhtml turns the tracefile into pages.
# coverage_check.sh MRV FIXTURE WORKDIR
set -euo pipefail
mrv=$1 fixture=$2 work=$3
rm -rf "$work" && mkdir -p "$work" && cp -r "$fixture" "$work/game" && cd "$work/game"
"$mrv" test --coverage cov.info tests >run.txt || { cat run.txt; exit 1; }
grep -q "coverage: cov.info" run.txt || { cat run.txt; echo "no coverage line"; exit 1; }
# Sum(3) and Sum(1): the loop head runs once per call and once per pass back, Never() not at all; the
# main chunk's lines (function definitions, the return) once. Line 7, the loop's end, holds no code.
expected="SF:$PWD/AssetsPackage/MapA/Game/Sum.lua.bytes
DA:1,1
DA:3,1
DA:4,2
DA:5,6
DA:6,4
DA:8,2
DA:9,1
DA:11,1
DA:12,0
DA:13,1
DA:15,1
LF:11
LH:10
end_of_record"
if [ "$(grep -v '^TN:' cov.info)" != "$expected" ]; then
  echo "unexpected tracefile:"; cat cov.info; exit 1
fi
genhtml -q cov.info -o html >genhtml.txt 2>&1 || { cat genhtml.txt; exit 1; }
grep -q "Sum.lua.bytes" html/Game/index.html || { echo "genhtml made no page for the script"; exit 1; }
echo "coverage ok"
