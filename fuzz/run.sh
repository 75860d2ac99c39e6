#!/usr/bin/env bash
# Runs every fuzz target from its committed corpus for a while (CI: 25 s each). New inputs
# found go to a scratch folder, never into the tree; a failure prints its log and the input.
#   fuzz/run.sh [seconds per target] [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-25}
build=${2:-$root/build-fuzz}
# The INI store target rewrites a file on every input: in memory where the machine allows.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then work=$(mktemp -d -p /dev/shm); else work=$(mktemp -d); fi
trap 'rm -rf "$work"' EXIT
export GLOSSARO_FUZZ_TMP="$work"
status=0
for corpus in "$root"/fuzz/corpus/*/; do
    name=$(basename "$corpus")
    mkdir -p "$work/$name"
    if "$build/fuzz/$name" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$work/$name-" \
        "$work/$name" "$corpus" >"$work/$name.log" 2>&1; then
        echo "$name: $(grep -m1 -o 'DONE.*' "$work/$name.log")"
    else
        echo "$name: FAILED"
        tail -n 80 "$work/$name.log"
        for unit in "$work/$name"-*; do
            [ -e "$unit" ] && echo "input $(basename "$unit"): $(base64 -w0 "$unit")"
        done
        status=1
    fi
done
exit $status
