#!/bin/bash
# run_doc_examples.sh MRV DOC.md WORKDIR [LUA_PACKAGE]
# Runs the examples of one documentation page as a reader would: every ```sh block in order, in one shell,
# in an empty WORKDIR with MRV's folder first on PATH; every ```lua block through `mrv script` (with
# --package LUA_PACKAGE when given). Then each <!-- expect: REGEX --> of the page must match the output.
# MRV_SOURCE_DIR is the repository (for files the hidden <!-- run: --> lines copy).
set -u
mrv=$1 doc=$2 work=$3 package=${4:-}
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
export PATH="$(dirname "$mrv"):$PATH"
export XDG_CACHE_HOME="$work/.cache"
unset MRV_SETTINGS
export MRV_SOURCE_DIR="$(cd "$(dirname "$0")/../.." && pwd)"

# A port nobody listens on, so that pages can say 8080 and parallel runs do not meet.
port=$(( 20000 + ($$ * 7919 + RANDOM) % 40000 ))
while (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null; do port=$(( port + 1 )); done

# ```sh blocks and <!-- run: COMMAND --> lines, in page order, make one script; a fenced block right after
# <!-- file: PATH --> is written to WORKDIR/PATH first (source examples the commands then use).
awk -v port="$port" -v dir="$work" '
  /^<!-- file: .* -->$/ { file = $0; sub(/^<!-- file: /, "", file); sub(/ -->$/, "", file); next }
  /^<!-- run: .* -->$/ { cmd = $0; sub(/^<!-- run: /, "", cmd); sub(/ -->$/, "", cmd); gsub(/8080/, port, cmd); print cmd; next }
  /^```/ && !inside && file != "" { inside = 2; out = dir "/" file; system("mkdir -p \"$(dirname \"" out "\")\""); printf "" > out; next }
  /^```sh$/ && !inside { inside = 1; next }
  /^```/ && inside { if (inside == 2) { close(out); file = "" } inside = 0; next }
  inside == 1 { gsub(/8080/, port); print }
  inside == 2 { print >> out }
' "$doc" > examples.sh
n=0
awk -v dir="$work" '
  /^```lua$/ { inside = 1; n++; file = sprintf("%s/example_%d.lua", dir, n); next }
  /^```/ && inside { inside = 0; close(file); next }
  inside { print > file }
' "$doc"

status=0
if [ -s examples.sh ]; then
  echo "== $doc: shell examples"
  cat examples.sh
  # Background jobs of the page are ended with it.
  bash -e -o pipefail -c 'trap "kill \$(jobs -p) 2>/dev/null || true" EXIT; source ./examples.sh' > output.txt 2>&1 || status=$?
fi
for f in example_*.lua; do
  [ -e "$f" ] || continue
  echo "== $doc: $f" >> output.txt
  if [ -n "$package" ]; then "$mrv" script "$f" --package "$package" >> output.txt 2>&1 || status=$?
  else "$mrv" script "$f" >> output.txt 2>&1 || status=$?; fi
done
cat output.txt
if [ "$status" != 0 ]; then echo "FAILED: an example of $doc exited with $status"; exit 1; fi
grep -o '<!-- expect: .* -->' "$doc" | sed 's/^<!-- expect: //; s/ -->$//' | while IFS= read -r re; do
  re=${re//8080/$port}
  if ! grep -Eq -- "$re" output.txt; then echo "FAILED: no output line matches: $re"; exit 1; fi
done || exit 1
echo "all examples of $doc ran"
