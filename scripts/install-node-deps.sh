#!/usr/bin/env bash
# Installs the npm packages the tests need (the debugger's test client) into one cached folder, only when
# missing: ${XDG_CACHE_HOME:-~/.cache}/mrv/node. Prints the node_modules folder.
set -euo pipefail
dir="${XDG_CACHE_HOME:-$HOME/.cache}/mrv/node"
want="@vscode/debugadapter-testsupport@1.68.0"
if [ ! -f "$dir/node_modules/@vscode/debugadapter-testsupport/package.json" ]; then
  mkdir -p "$dir"
  npm install --no-audit --no-fund --loglevel=error --prefix "$dir" "$want" >&2
fi
echo "$dir/node_modules"
