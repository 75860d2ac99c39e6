#!/usr/bin/env bash
# Debian 12 packages for building, running and testing. Idempotent: apt is skipped when
# everything is already there.
set -euo pipefail
packages=(cmake g++ ninja-build pkg-config qt6-base-dev libssl-dev libcurl4-openssl-dev
    qtkeychain-qt6-dev libbenchmark-dev dbus dbus-x11 gnome-keyring libsecret-tools openssl python3
    xvfb xauth x11-apps x11-utils imagemagick fonts-dejavu-core fonts-liberation2 ca-certificates
    dpkg-dev fakeroot file librsvg2-bin desktop-file-utils appstream lintian)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
