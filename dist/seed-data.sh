#!/bin/sh
# seed-data.sh DATA_FOLDER IMPORT_PROGRAM STARTER_FOLDER
# Makes the data folder and copies every starter file it lacks. A file that is there, edited
# or not, is never overwritten.
set -eu
if [ $# -ne 3 ]; then
    echo "usage: $0 DATA_FOLDER IMPORT_PROGRAM STARTER_FOLDER" >&2
    exit 2
fi
data=$1
starter=$3
if [ ! -d "$starter" ]; then
    echo "$0: the starter folder $starter does not exist" >&2
    exit 1
fi
mkdir -p -- "$data"
data=$(cd -- "$data" && pwd)
cd -- "$starter"
find . -type d | while IFS= read -r dir; do
    mkdir -p -- "$data/$dir"
done
find . -type f | while IFS= read -r file; do
    target=$data/$file
    if [ -e "$target" ] || [ -L "$target" ]; then
        continue
    fi
    # Copied under a temporary name, then linked in: the file appears whole or not at all,
    # and one that appeared meanwhile is kept.
    tmp=$(dirname -- "$target")/.seed.$$.$(basename -- "$target")
    if ! (set -C && cat -- "$file" >"$tmp"); then
        rm -f -- "$tmp"
        exit 1
    fi
    ln -- "$tmp" "$target" 2>/dev/null || [ -e "$target" ] || mv -n -- "$tmp" "$target"
    rm -f -- "$tmp"
done
