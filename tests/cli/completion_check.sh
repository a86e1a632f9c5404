#!/bin/bash
# completion_check.sh MRV: the generated bash completion completes commands, subcommands and options.
set -eu
source <("$1" completion bash)
complete_words() { COMP_WORDS=("$@"); COMP_CWORD=$(( $# - 1 )); COMPREPLY=(); _mrv; echo "${COMPREPLY[*]}"; }
check() { local got; got=$(complete_words "${@:2}"); [ "$got" = "$1" ] || { echo "completing '${*:2}': got '$got', want '$1'"; exit 1; }; }
check "map" mrv ma
check "build" mrv map b
check "--watch" mrv run --wa
check "--allow-downgrade" mrv pack src --allow
check "ls" mrv bundle l
echo "completion ok"
