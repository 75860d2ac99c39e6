#!/usr/bin/env bash
# Installs what is needed, builds a Release build and starts the program in its data
# folder (./run), seeded on first use with the core lexicon (dist/data/core.tsv) and, under it,
# the Mueller English-Russian dictionary of the Debian package mueller7-dict when installed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/dev/install-deps.sh"
build="$root/build-release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target glossaro glossaro-import glossaro-translate
data="${GLOSSARO_RUN_DIR:-$root/run}"
# Seeds only what is missing, so the user's own dictionary changes are never overwritten.
"$root/dist/seed-data.sh" "$data" "$build/app/glossaro-import" "$root/dist/data"
cd "$data"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting on a virtual X server (xvfb-run)." >&2
    exec xvfb-run -a -s "-screen 0 1024x768x24" "$build/app/glossaro"
fi
exec "$build/app/glossaro"
