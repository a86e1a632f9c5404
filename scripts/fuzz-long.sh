#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for FUZZ_TIME seconds each on its committed seed corpus,
# then prints one line of figures per target. New inputs go to a scratch corpus in the build folder (the
# seeds stay as committed); any crash, leak or time-out is kept under <build>/fuzz-artifacts/<target>/ and
# makes the run fail.
#   scripts/fuzz-long.sh BUILD_DIR [TARGET...]      FUZZ_TIME (seconds, default 600), FUZZ_JOBS (default 1)
set -uo pipefail
build=${1:?usage: fuzz-long.sh BUILD_DIR [TARGET...]}
shift
root=$(cd "$(dirname "$0")/.." && pwd)
time_each=${FUZZ_TIME:-600}
jobs=${FUZZ_JOBS:-1}
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$root"/fuzz/fuzz_*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi
logs="$build/fuzz-logs"
mkdir -p "$logs"

run_one() {
  local t=$1 bin="$build/bin/$1" work="$build/fuzz-corpus/$1" art="$build/fuzz-artifacts/$1/"
  mkdir -p "$work" "$art"
  if [ ! -x "$bin" ]; then echo "$t: no fuzz program at $bin" > "$logs/$t.log"; return 1; fi
  "$bin" -max_total_time="$time_each" -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$art" "$work" "$root/fuzz/corpus/$t" > "$logs/$t.log" 2>&1
}
export -f run_one
export build root time_each logs

printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}; echo $? > "$logs/{}.rc"'

failed=0
printf '%-24s %6s %10s %8s %8s %8s  %s\n' target rc runs exec/s cov ft result
for t in "${targets[@]}"; do
  rc=$(cat "$logs/$t.rc" 2>/dev/null || echo 1)
  log="$logs/$t.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  last=$(grep -E '^#[0-9]+' "$log" | tail -1)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<< "$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<< "$last")
  found=$(ls "$build/fuzz-artifacts/$t" 2>/dev/null | head -3 | tr '\n' ' ')
  result=ok
  if [ "$rc" != 0 ] || [ -n "$found" ]; then result="FAILED ${found:-see $log}"; failed=1; fi
  printf '%-24s %6s %10s %8s %8s %8s  %s\n' "$t" "$rc" "${runs:-?}" "${speed:-?}" "${cov:-?}" "${ft:-?}" "$result"
done
exit $failed
