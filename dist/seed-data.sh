#!/usr/bin/env bash
# seed-data.sh DATA_FOLDER IMPORT_PROGRAM STARTER_FOLDER
#
# Makes the data folder and copies into it every starter file it lacks; nothing there is ever
# overwritten. A data folder without a dictionary (no Dictionary/*.ini) gets the Debian
# English-Russian dictionary (mueller7-dict), imported with IMPORT_PROGRAM; when that package
# is not installed or the import fails, it gets the starter dictionary instead.
# GLOSSARO_DICTD_INDEX names another dictd index to import in place of the Debian one.
set -euo pipefail
if [ $# -ne 3 ]; then
    echo "usage: $0 DATA_FOLDER IMPORT_PROGRAM STARTER_FOLDER" >&2
    exit 2
fi
data=$1
import=$2
starter=$3
index=${GLOSSARO_DICTD_INDEX:-/usr/share/dictd/mueller7.index}

if [ ! -d "$starter" ]; then
    echo "seed-data: starter folder $starter not found" >&2
    exit 1
fi
mkdir -p "$data"

has_dictionary=false
for f in "$data"/Dictionary/*.ini; do
    if [ -e "$f" ]; then
        has_dictionary=true
        break
    fi
done

# Copies one starter file where it is missing: written under a temporary name and linked into
# place, so it appears whole and a file that is already there is never replaced.
seed_file() {
    local from=$1 to=$2 tmp
    [ -e "$to" ] && return 0
    mkdir -p "$(dirname "$to")"
    tmp=$(mktemp "$to.seed.XXXXXX")
    cp -p "$from" "$tmp"
    ln "$tmp" "$to" 2>/dev/null || true
    rm -f "$tmp"
}

# Starter files other than the dictionary, each only where it is missing.
(cd "$starter" && find . \( -path ./Dictionary -o -path ./core.tsv \) -prune -o -type f -print) | while IFS= read -r f; do
    seed_file "$starter/$f" "$data/$f"
done

$has_dictionary && exit 0

copy_starter_dictionary() {
    local f
    for f in "$starter"/Dictionary/*.ini; do
        seed_file "$f" "$data/Dictionary/$(basename "$f")"
    done
}

if [ ! -f "$index" ]; then
    echo "seed-data: $index not found (Debian package mueller7-dict); using the starter dictionary" >&2
    copy_starter_dictionary
    exit 0
fi

# The import goes to a folder of its own, moved in place only when complete.
work=$(mktemp -d "$data/.dictionary-import.XXXXXX")
chmod a+rx "$work"
trap 'rm -rf "$work"' EXIT
echo "Importing $index into $data/Dictionary ..." >&2
if "$import" --dictionary "$work" "$index" >"$work.log" 2>&1; then
    rm -f "$work.log"
    if [ -d "$data/Dictionary" ]; then
        mv -n "$work"/*.ini "$data/Dictionary/"
    else
        mv "$work" "$data/Dictionary"
    fi
else
    echo "seed-data: importing $index failed; using the starter dictionary instead:" >&2
    cat "$work.log" >&2 || true
    rm -f "$work.log"
    copy_starter_dictionary
fi
