#!/usr/bin/env bash
# Debian 12 packages for building, running and testing. Idempotent: apt is skipped when
# everything is already there.
set -euo pipefail
packages=(cmake g++ ninja-build pkg-config qt6-base-dev libssl-dev libcurl4-openssl-dev
    qtkeychain-qt6-dev libbenchmark-dev dbus dbus-x11 gnome-keyring libsecret-tools openssl python3
    xvfb xauth x11-apps x11-utils imagemagick fonts-dejavu-core fonts-liberation2 ca-certificates
    zlib1g-dev libqt6sql6-sqlite libinih-dev libsimpleini-dev wordnet-base
    dpkg-dev fakeroot file librsvg2-bin desktop-file-utils appstream lintian)
# The default dictionary, imported under the core lexicon; without it the core alone is the dictionary.
optional=(mueller7-dict)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
updated=false
if ((${#missing[@]})); then
    "${sudo_cmd[@]}" apt-get update
    updated=true
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
for p in "${optional[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        $updated || "${sudo_cmd[@]}" apt-get update || true
        updated=true
        DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "$p" ||
            echo "install-deps: $p could not be installed; the core lexicon alone will be the dictionary" >&2
    fi
done
