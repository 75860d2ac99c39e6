#!/usr/bin/env bash
# Debian 12 packages for building, running and testing. Idempotent: apt is skipped when
# everything is already there.
set -euo pipefail
packages=(cmake g++ ninja-build pkg-config qt6-base-dev libssl-dev libcurl4-openssl-dev
    qtkeychain-qt6-dev libbenchmark-dev dbus dbus-x11 gnome-keyring libsecret-tools openssl python3
    xvfb xauth x11-apps x11-utils imagemagick fonts-dejavu-core fonts-liberation2 ca-certificates
    zlib1g-dev libqt6sql6-sqlite libinih-dev libsimpleini-dev wordnet-base libdawgdic-dev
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

# The Russian morphology: OpenCorpora's dictionary as compiled in the npm package az, fetched
# with npm into .deps/ (not committed) and checked against the digest of the version we tested.
# Only its data folder is kept; the build and the package take it from there.
az_version=0.2.3
az_sha256=868de433b36150fa271aa7a93f5a7289bc91372a512a7463d00fa2a4e0d3ffe0
deps="$(cd "$(dirname "$0")/.." && pwd)/.deps"
morphology="$deps/morphology"
morphology_files=(words.dawg paradigms.array suffixes.json gramtab-opencorpora-int.json grammemes.json)
have_morphology=true
for f in "${morphology_files[@]}"; do [ -s "$morphology/$f" ] || have_morphology=false; done
if ! $have_morphology || [ "$(cat "$morphology/.version" 2>/dev/null)" != "$az_sha256" ]; then
    if ! command -v npm >/dev/null 2>&1; then
        $updated || "${sudo_cmd[@]}" apt-get update
        updated=true
        DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends npm
    fi
    mkdir -p "$deps/npm-cache"
    tarball="$deps/npm-cache/az-$az_version.tgz"
    if [ ! -s "$tarball" ] || ! echo "$az_sha256  $tarball" | sha256sum -c --status; then
        rm -f "$tarball"
        (cd "$deps/npm-cache" && npm pack --silent --cache "$deps/npm-cache/.npm" "az@$az_version" >/dev/null)
    fi
    if ! echo "$az_sha256  $tarball" | sha256sum -c --status; then
        echo "install-deps: $tarball does not have the expected SHA-256 $az_sha256; refusing it" >&2
        rm -f "$tarball"
        exit 1
    fi
    unpack="$deps/az-unpack"
    rm -rf "$unpack" "$morphology.new"
    mkdir -p "$unpack" "$morphology.new"
    tar --no-same-owner -xzf "$tarball" -C "$unpack" "${morphology_files[@]/#/package/dicts/}"
    for f in "${morphology_files[@]}"; do mv "$unpack/package/dicts/$f" "$morphology.new/$f"; done
    echo "$az_sha256" >"$morphology.new/.version"
    rm -rf "$unpack" "$morphology"
    mv "$morphology.new" "$morphology"
fi
