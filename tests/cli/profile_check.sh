#!/usr/bin/env bash
# --profile writes a trace that `mrv profile` reads back: a script's heavier function leads the samples,
# the frame phases and counters are there; a run of the starter game has its boot steps.
# profile_check.sh MRV FIXTURE WORKDIR
set -euo pipefail
mrv=$1 fixture=$2 work=$3
rm -rf "$work" && mkdir -p "$work" && cd "$work"
"$mrv" script "$fixture" --profile script.json >/dev/null 2>&1
"$mrv" profile script.json >script.txt
fail() { cat "$2"; echo "$1"; exit 1; }
grep -A1 "^Lua function" script.txt | tail -1 | grep -q "profile_heavy.lua:2:work" || fail "work() does not lead" script.txt
grep -q "profile_heavy.lua:7:other" script.txt || fail "other() has no samples" script.txt
for phase in "frame  " "frame tasks" "Lua GC step" "Lua heap KB" "frame ms"; do
  grep -q "^$phase" script.txt || fail "no row $phase" script.txt
done
"$mrv" new game >/dev/null
# Real time, as cli.new_run_src runs it: the boot reaches the game within these frames.
"$mrv" run --src game --frames 300 --profile run.json >/dev/null 2>&1
"$mrv" profile run.json --top 40 >run.txt
for step in InitAppVersion InitPackageName "AssetBundleManager Initialize" "LuaManager StartHotfix"; do
  grep -q "^$step .* boot " run.txt || fail "no boot step $step" run.txt
done
# The bundles the boot loads, each by its file name.
[ "$(grep -cE "^bundle load [0-9a-f]{32}\.ass.* bundles " run.txt)" -ge 3 ] || fail "no spans of bundle loads" run.txt
if "$mrv" profile game/pack.json >bad.txt 2>&1; then fail "a file that is no trace was read" bad.txt; fi
grep -q "not a trace-event file" bad.txt || fail "no reason given" bad.txt
echo "profile ok"
