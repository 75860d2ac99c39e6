#!/usr/bin/env bash
# Installs what the tests need, builds, and runs every test headless: offscreen Qt, a
# private D-Bus session with an unlocked gnome-keyring as the Secret Service.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/dev/install-deps.sh"
build="${GLOSSARO_BUILD_DIR:-$root/build-test}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" QT_QPA_PLATFORM=offscreen
exec dbus-run-session -- sh -c 'mkdir -p "$HOME" && echo -n pass | gnome-keyring-daemon --unlock --components=secrets >/dev/null && exec ctest --test-dir "$0" --output-on-failure -j"$(nproc)" "$@"' "$build" "$@"
