#!/usr/bin/env bash
# seed-data.sh DATA_FOLDER IMPORT_PROGRAM STARTER_FOLDER
#
# Makes the data folder and copies into it every starter file it lacks; nothing there is ever
# overwritten. A data folder without a dictionary (no Dictionary/*.ini) gets one made with
# IMPORT_PROGRAM: the core lexicon (STARTER_FOLDER/core.tsv) and, under it, the Debian
# English-Russian dictionary (mueller7-dict); where both know a word the core's entry wins.
# When that package is not installed or its import fails, the core alone is the dictionary.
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
mkdir -p -- "$data"

# Two starts at once seed one after the other; the second then finds everything in place.
if command -v flock >/dev/null 2>&1; then
    exec 9<"$data"
    flock 9
    # What a killed run left of its work: under the lock no other run is using it.
    rm -rf -- "$data"/.dictionary-import.*
fi

# Written before the finished dictionary is moved into place and removed once all of it is
# there: a run killed in between leaves it, and the next run completes the dictionary.
unfinished=$data/.dictionary-unfinished

has_dictionary=false
if [ ! -e "$unfinished" ]; then
    for f in "$data"/Dictionary/*.ini; do
        if [ -e "$f" ]; then
            has_dictionary=true
            break
        fi
    done
fi

# Copies one starter file where it is missing: written under a temporary name and linked into
# place, so it appears whole and a file that is already there is never replaced.
seed_file() {
    local from=$1 to=$2 tmp
    [ -e "$to" ] && return 0
    mkdir -p -- "$(dirname -- "$to")"
    tmp=$(mktemp -- "$to.seed.XXXXXX")
    cp -p -- "$from" "$tmp"
    ln -- "$tmp" "$to" 2>/dev/null || true
    rm -f -- "$tmp"
}

# Starter files other than the dictionary, each only where it is missing. The morphology beside
# them is the installation's, read where it lies.
(cd -- "$starter" && find . \( -path ./Dictionary -o -path ./core.tsv -o -path ./names.tsv -o -path ./doc_senses.tsv -o -path ./morphology \) -prune -o -type f -print) | while IFS= read -r f; do
    seed_file "$starter/$f" "$data/$f"
done

$has_dictionary && exit 0

# The dictionary is layered in a folder of its own, moved in place only when complete: the core
# lexicon first, then the imported dictionary under it (the importer keeps every entry already
# there, so the core's entry wins where both know a word).
work=$(mktemp -d -- "$data/.dictionary-import.XXXXXX")
chmod a+rx -- "$work"
trap 'rm -rf -- "$work" "$work.log"' EXIT
mkdir -- "$work/core"
if ! "$import" --exact --dictionary "$work/core" -- "$starter/core.tsv" >"$work.log" 2>&1; then
    echo "seed-data: importing the core lexicon $starter/core.tsv failed:" >&2
    cat -- "$work.log" >&2 || true
    rm -rf -- "$work/core"
    mkdir -- "$work/core"
fi
result=$work/core
if [ ! -f "$index" ]; then
    echo "seed-data: $index not found (Debian package mueller7-dict); the dictionary is the core lexicon alone" >&2
else
    cp -a -- "$work/core" "$work/full"
    echo "Importing $index into $data/Dictionary ..." >&2
    if "$import" --dictionary "$work/full" -- "$index" >"$work.log" 2>&1; then
        result=$work/full
    else
        echo "seed-data: importing $index failed; the dictionary is the core lexicon alone:" >&2
        cat -- "$work.log" >&2 || true
    fi
fi
rm -f -- "$work.log"
# The core laid down, so that update-core.sh can tell its entries from the user's later.
if [ -s "$work/core/a.ini" ]; then
    cp -p -- "$starter/core.tsv" "$work/core-applied"
    mv -f -- "$work/core-applied" "$data/.core.tsv"
fi
if [ -d "$data/Dictionary" ]; then
    : >"$unfinished"
    # A letter file already there came whole from the run that was killed: it stays.
    for f in "$result"/*.ini; do
        if [ -e "$f" ]; then mv -n -- "$f" "$data/Dictionary/"; fi
    done
    rm -f -- "$unfinished"
else
    mv -- "$result" "$data/Dictionary"
fi
