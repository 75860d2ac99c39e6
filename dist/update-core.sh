#!/usr/bin/env bash
# update-core.sh DATA_FOLDER IMPORT_PROGRAM STARTER_FOLDER
#
# Gives a data folder seeded before the core lexicon existed (or with an older one) the core of
# STARTER_FOLDER/core.tsv, laid over what was imported, while the user's own entries win:
#   - an entry whose value differs from what the imported dictionary gives (mueller7-dict, or
#     the dictd index named by GLOSSARO_DICTD_INDEX) and from what the core last laid down
#     gave (DATA_FOLDER/.core.tsv, kept by seeding and by this script), or that both lack, is
#     the user's and stays exactly as it is;
#   - every other entry the core knows takes the core's value;
#   - words the folder lacks are added from the core, then from the imported dictionary.
# Without the imported dictionary every entry counts as the user's: the core only fills gaps.
# Each letter file is replaced whole, and only after everything has been worked out.
set -euo pipefail
shopt -s nullglob
if [ $# -ne 3 ]; then
    echo "usage: $0 DATA_FOLDER IMPORT_PROGRAM STARTER_FOLDER" >&2
    exit 2
fi
data=$1
import=$2
starter=$3
index=${GLOSSARO_DICTD_INDEX:-/usr/share/dictd/mueller7.index}
dict=$data/Dictionary

letters=("$dict"/*.ini)
if [ ${#letters[@]} -eq 0 ]; then
    echo "update-core: $dict holds no dictionary; seed-data.sh makes a new one" >&2
    exit 1
fi
if [ ! -f "$starter/core.tsv" ]; then
    echo "update-core: $starter/core.tsv not found" >&2
    exit 1
fi

work=$(mktemp -d -- "$data/.dictionary-update.XXXXXX")
trap 'rm -rf -- "$work"' EXIT
mkdir -- "$work/imported" "$work/new"

# What the imported dictionary gives on its own: entries equal to it are not the user's.
if [ -f "$index" ]; then
    "$import" --dictionary "$work/imported" -- "$index" >"$work/log" 2>&1 || {
        cat -- "$work/log" >&2
        echo "update-core: importing $index failed; nothing changed" >&2
        exit 1
    }
fi

# awk takes an operand with "=" (a folder named x=1) for an assignment: files reach it on
# its standard input, or by a name in the environment, never as operands.

# Entries of letter files as "key<TAB>value", keys in small ASCII letters, as the store
# compares them; the first entry of a key counts.
entries() {
    local f
    for f; do
        cat -- "$f"
        # A file without a line break at its end must not join the next one's first line.
        printf '\n'
    done | awk '
        /^[ \t]*;/ || /^[ \t]*\[/ || index($0, "=") == 0 { next }
        {
            sub(/\r$/, "")
            key = substr($0, 1, index($0, "=") - 1)
            value = substr($0, index($0, "=") + 1)
            gsub(/^[ \t]+|[ \t]+$/, "", key)
            gsub(/^[ \t]+|[ \t]+$/, "", value)
            key = tolower(key)
            if (!(key in seen)) { seen[key] = 1; print key "\t" value }
        }'
}

# A core file's entries the same way: variants trimmed, empty ones dropped.
core_entries() {
    awk -F '\t' '
        /^#/ || NF < 2 { next }
        {
            n = split($2, parts, ",")
            value = ""
            for (i = 1; i <= n; ++i) {
                gsub(/^[ \t]+|[ \t]+$/, "", parts[i])
                if (parts[i] != "") value = value (value == "" ? "" : ",") parts[i]
            }
            print tolower($1) "\t" value
        }' <"$1"
}

{
    entries "$work"/imported/*.ini
    if [ -f "$data/.core.tsv" ]; then core_entries "$data/.core.tsv"; fi
} >"$work/laid.tsv"
entries "${letters[@]}" >"$work/current.tsv"
# The user's keys: entries that neither the imported dictionary nor the last core gave.
GLOSSARO_LAID=$work/laid.tsv awk -F '\t' '
    BEGIN { while ((getline line < ENVIRON["GLOSSARO_LAID"]) > 0) { split(line, f, "\t"); laid[f[1] "\t" f[2]] = 1 } }
    !(($1 "\t" $2) in laid) { print $1 }' <"$work/current.tsv" >"$work/mine.txt"
# The core without the user's words, to be laid over the rest.
GLOSSARO_MINE=$work/mine.txt awk -F '\t' '
    BEGIN { while ((getline line < ENVIRON["GLOSSARO_MINE"]) > 0) { split(line, f, "\t"); mine[f[1]] = 1 } }
    /^#/ || $0 == "" { print; next }
    !(tolower($1) in mine) { print }' <"$starter/core.tsv" >"$work/core.tsv"

cp -p -- "${letters[@]}" "$work/new/"
{
    "$import" --exact --replace --dictionary "$work/new" -- "$work/core.tsv" &&
        if [ -f "$index" ]; then "$import" --dictionary "$work/new" -- "$index"; fi
} >"$work/log" 2>&1 || {
    cat -- "$work/log" >&2
    echo "update-core: the import failed; nothing changed" >&2
    exit 1
}

for f in "$work"/new/*.ini; do
    mv -f -- "$f" "$dict/"
done
# The core now laid down, so that the next update knows its entries from the user's.
cp -p -- "$starter/core.tsv" "$work/core-applied"
mv -f -- "$work/core-applied" "$data/.core.tsv"
echo "update-core: $dict has the core lexicon of $starter/core.tsv; $(wc -l <"$work/mine.txt") entries of your own kept" >&2
