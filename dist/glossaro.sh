#!/bin/sh
# The program keeps its files in its working directory: start it in the user's data folder,
# seeded on first use. Everything is found from this script's own place, so an unpacked
# package runs as well as an installed one.
set -eu
self=$(readlink -f -- "$0")
prefix=$(dirname -- "$(dirname -- "$self")")
# A relative XDG_DATA_HOME is invalid and ignored, as the base directory rules say.
case "${XDG_DATA_HOME:-}" in
/*) data_home=$XDG_DATA_HOME ;;
*) data_home=${HOME:?HOME is not set}/.local/share ;;
esac
data=$data_home/glossaro
"$prefix/lib/glossaro/seed-data.sh" "$data" "$prefix/bin/glossaro-import" "$prefix/share/glossaro"
cd -- "$data"
exec "$prefix/lib/glossaro/glossaro"
