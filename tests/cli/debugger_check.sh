#!/usr/bin/env bash
# Runs debugger_check.js with the cached test client (installed on first use).
# debugger_check.sh MRV TARGET WORKDIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
modules=$("$here/../../scripts/install-node-deps.sh")
rm -rf "$3" && mkdir -p "$3" && cd "$3"
NODE_PATH="$modules" exec node "$here/debugger_check.js" "$1" "$2"
