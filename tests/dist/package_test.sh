#!/usr/bin/env bash
# The Debian package as a user gets it.
#   package_test.sh build BUILD_DIR OUT_DIR          CPack makes the package into OUT_DIR
#   package_test.sh contents OUT_DIR EXPECTED WITH_IMPORTER
#                                                    file list, modes, control fields, desktop files
#   package_test.sh lintian OUT_DIR                  no lintian error, no hardening tag, each program
#                                                    with its manual page; warnings are printed
#   package_test.sh run OUT_DIR WITH_IMPORTER        unpacked into a temporary root and run there
set -euo pipefail

deb_name=glossaro_1.0.0.9_amd64.deb
app_id=org.glossaro.Glossaro

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cmd_build() {
    local build=$1 out=$2
    rm -rf "$out"
    mkdir -p "$out"
    cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 ||
        { cat "$out/cpack.log" >&2; fail "cpack failed"; }
    local made
    made=$(cd "$out" && ls ./*.deb)
    [ "$made" = "./$deb_name" ] || fail "cpack made '$made', expected $deb_name"
    echo "built $out/$deb_name"
}

# The control field, or empty.
field() { dpkg-deb -f "$deb" "$1"; }

cmd_contents() {
    local out=$1 expected=$2 with_importer=$3
    deb=$out/$deb_name
    [ -f "$deb" ] || fail "no package at $deb"

    local want got
    want=$(grep -v '^#' "$expected" | grep -v '^$'
        if [ "$with_importer" = 1 ]; then
            echo "-rwxr-xr-x ./usr/bin/glossaro-import"
            echo "-rw-r--r-- ./usr/share/man/man1/glossaro-import.1.gz"
        fi)
    got=$(dpkg-deb -c "$deb" | awk '{ print $1, $6 }')
    [ "$(awk '{ print $2 }' <<<"$got" | sort | uniq -d)" = "" ] || fail "a path is listed twice"
    if ! diff <(sort <<<"$want") <(sort <<<"$got"); then
        fail "the package's files differ from $expected (< expected, > in the package)"
    fi
    dpkg-deb -c "$deb" | awk '$2 != "root/root" { print; bad = 1 } END { exit bad }' ||
        fail "files not owned by root"

    [ "$(field Package)" = glossaro ] || fail "Package: $(field Package)"
    [ "$(field Version)" = 1.0.0.9 ] || fail "Version: $(field Version)"
    [ "$(field Architecture)" = amd64 ] || fail "Architecture: $(field Architecture)"
    [ "$(field Section)" = text ] || fail "Section: $(field Section)"
    [ "$(field Priority)" = optional ] || fail "Priority: $(field Priority)"
    [ "$(field Recommends)" = "mueller7-dict, gnome-keyring" ] || fail "Recommends: $(field Recommends)"
    [[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer: $(field Maintainer)"
    [ -n "$(field Homepage)" ] || fail "no Homepage"
    local description
    description=$(field Description)
    [ "$(wc -l <<<"$description")" -ge 3 ] || fail "Description has no long part: $description"
    # Computed from the libraries the program links, not written by hand.
    local depends lib
    depends=$(field Depends)
    for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 libqt6keychain1 \
        libqt6sql6 libqt6sql6-sqlite libcurl4 libssl3; do
        [[ ", $depends," == *", $lib "* || ", $depends," == *", $lib,"* ]] || fail "Depends lacks $lib: $depends"
    done

    local root
    root=$(mktemp -d)
    trap 'rm -rf "$root"' RETURN
    dpkg-deb -x "$deb" "$root"
    file -b "$root/usr/lib/glossaro/glossaro" | grep -q '^ELF 64-bit .*, stripped' ||
        fail "the program is not a stripped ELF: $(file -b "$root/usr/lib/glossaro/glossaro")"
    head -n1 "$root/usr/bin/glossaro" | grep -qx '#!/bin/sh' || fail "the launcher is not a shell script"
    local size
    for size in 48 128; do
        file -b "$root/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png" |
            grep -q "^PNG image data, $size x $size," || fail "the $size px icon has the wrong size"
    done
    local icon
    icon=$(sed -n 's/^Icon=//p' "$root/usr/share/applications/$app_id.desktop")
    [ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "the desktop entry's icon $icon is missing"
    grep -qx 'Exec=glossaro' "$root/usr/share/applications/$app_id.desktop" || fail "the entry does not start the launcher"
    desktop-file-validate "$root/usr/share/applications/$app_id.desktop"
    appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml"
    grep -q '^\[installation\]' "$root/usr/lib/glossaro/glossaro.conf" || fail "glossaro.conf has no [installation]"
    gzip -t "$root/usr/share/doc/glossaro/changelog.gz" "$root/usr/share/man/man1/glossaro.1.gz" \
        "$root/usr/share/man/man1/glossaro-translate.1.gz"
    if [ "$with_importer" = 1 ]; then
        zcat "$root/usr/share/man/man1/glossaro-import.1.gz" | grep -q '^\.TH GLOSSARO-IMPORT 1 ' ||
            fail "glossaro-import.1.gz is not the importer's manual page"
    fi
    grep -q 'GNU General Public License' "$root/usr/share/doc/glossaro/copyright" || fail "copyright lacks the licence"
    echo "contents as expected"
}

# Tags that no level may show: the distribution's hardening, and a manual page for each program.
forbidden_tags='hardening-[a-z-]*|binary-without-manpage|no-manual-page'

cmd_lintian() {
    local out=$1 rc=0 report
    deb=$out/$deb_name
    [ -f "$deb" ] || fail "no package at $deb"
    report=$(lintian --fail-on error --display-level '>=info' --allow-root "$deb") || rc=$?
    grep -E '^(E|W):' <<<"$report" || true
    [ "$rc" -eq 0 ] || fail "lintian reports errors"
    if grep -E ": ($forbidden_tags)( |\$)" <<<"$report"; then
        fail "lintian finds a program built without hardening or without its manual page"
    fi

    # The same seen in the programs themselves, so that a lintian that stops looking is noticed.
    local root program elf checked=0
    root=$(mktemp -d)
    trap 'rm -rf "$root"' RETURN
    dpkg-deb -x "$deb" "$root"
    for program in "$root/usr/lib/glossaro/glossaro" "$root/usr/bin/glossaro-import"; do
        [ -e "$program" ] || continue
        elf=$(readelf --wide --file-header --program-headers --dynamic --dyn-syms "$program")
        grep -Eq 'Type:[[:space:]]+DYN' <<<"$elf" || fail "$program is not a position-independent executable"
        grep -q 'GNU_RELRO' <<<"$elf" || fail "$program has no RELRO segment"
        grep -Eq '\(FLAGS\).*\bBIND_NOW\b|\(FLAGS_1\).*\bNOW\b|\(BIND_NOW\)' <<<"$elf" ||
            fail "$program does not bind immediately"
        grep -q '__stack_chk_fail' <<<"$elf" || fail "$program has no stack protector"
        if grep -Eq '__[a-z0-9_]+_chk@' <<<"$elf"; then checked=$((checked + 1)); fi
    done
    # The window program proves every size at compile time (its lintian override says so); the
    # importer's formatted output shows that the fortified calls are compiled in.
    if [ -e "$root/usr/bin/glossaro-import" ] && [ "$checked" -eq 0 ]; then
        fail "no program calls a fortified function: built without _FORTIFY_SOURCE"
    fi
    echo "lintian: no error, and the programs are hardened"
}

# Once the program catches SIGTERM its window is up and its close handler in place.
wait_ready() {
    local pid=$1 program=$2 i mask
    for ((i = 0; i < 1200; i++)); do
        kill -0 "$pid" 2>/dev/null || fail "the program ended early"
        if [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$program" ]; then
            mask=$(sed -n 's/^SigCgt:[[:space:]]*//p' "/proc/$pid/status" 2>/dev/null)
            if [ -n "$mask" ] && (((0x$mask >> 14) & 1)); then
                return 0
            fi
        fi
        sleep 0.1
    done
    fail "the program did not come up within 120 s"
}

# SIGTERM as at logout: the program closes its window and ends with status 0 within a minute.
stop_program() {
    local pid=$1 rc=0 watchdog finished=
    kill -TERM "$pid"
    sleep 60 &
    watchdog=$!
    wait -n -p finished "$pid" "$watchdog" || rc=$?
    if [ "$finished" != "$pid" ]; then
        kill -KILL "$pid"
        fail "the program did not end within 60 s of SIGTERM"
    fi
    kill "$watchdog"
    [ "$rc" -eq 0 ] || fail "the program ended with status $rc after SIGTERM"
}

cmd_run() {
    local out=$1 with_importer=$2
    deb=$out/$deb_name
    [ -f "$deb" ] || fail "no package at $deb"
    if grep -q "@glossaro-$(id -u)\$" /proc/net/unix; then
        echo "a copy of the program already runs for this user" >&2
        exit 77
    fi
    # Global: the exit trap runs after this function has returned.
    work=$(mktemp -d)
    started=()
    trap 'kill -KILL "${started[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT
    dpkg-deb -x "$deb" "$work/root"
    local root=$work/root program=$work/root/usr/lib/glossaro/glossaro starter=$work/root/usr/share/glossaro
    mkdir -p "$work/home"
    local home=$work/home data=$work/home/.local/share/glossaro
    # env, the launcher and the program replace one another: $! is the program's own id.
    local run_env=(env -u XDG_DATA_HOME HOME="$home" QT_QPA_PLATFORM=offscreen)

    # First start: the folder is made and seeded, the program runs in it.
    "${run_env[@]}" "$root/usr/bin/glossaro" &
    local pid=$!
    started+=("$pid")
    wait_ready "$pid" "$program"
    [ "$(readlink "/proc/$pid/cwd")" = "$data" ] || fail "the program runs in $(readlink "/proc/$pid/cwd"), not $data"
    if [ "$with_importer" = 1 ]; then
        # The dictionary may come from mueller7-dict instead; the rules are the starter ones.
        cmp "$starter/words.ini" "$data/words.ini" || fail "the data folder has no starter rules"
        [ -s "$data/Dictionary/a.ini" ] || fail "the data folder has no dictionary"
    else
        diff -r -x morphology "$starter" "$data" || fail "the data folder is not seeded with the starter files"
        [ ! -e "$data/morphology" ] || fail "the morphology was copied into the data folder"
    fi
    [ ! -e "$data/settings.ini" ] || fail "settings.ini before the first close"

    # A second start goes to the running copy and ends.
    local rc=0
    timeout 60 "${run_env[@]}" "$root/usr/bin/glossaro" || rc=$?
    [ "$rc" -eq 0 ] || fail "a second start ended with status $rc"
    kill -0 "$pid" || fail "the running copy ended at a second start"

    stop_program "$pid"
    grep -q '^\[param\]' "$data/settings.ini" || fail "settings.ini was not written at close"
    if find "$data" -name '.seed.*' | grep -q .; then fail "seeding left temporary files"; fi

    # The translation command over the folder the launcher made, with no option but the text.
    local translate=$root/usr/bin/glossaro-translate
    printf 'Hello, world. The cat is here.\r\n\r\nGood bye!\n' >"$work/text.txt"
    env -u XDG_DATA_HOME HOME="$home" "$translate" "$work/text.txt" >"$work/text.ru" 2>"$work/translate.err" ||
        fail "glossaro-translate failed: $(cat "$work/translate.err")"
    # Three sentences: the blank line between the paragraphs is none of them.
    [ "$(wc -l <"$work/text.ru")" -eq 3 ] && [ "$(grep -c $'\r$' "$work/text.ru")" -eq 3 ] ||
        fail "glossaro-translate did not write three CR LF lines: $(od -c "$work/text.ru" | head)"
    # A Cyrillic letter is two bytes in UTF-8, the first 0xD0 or 0xD1.
    LC_ALL=C grep -q $'[\xd0\xd1]' "$work/text.ru" || fail "glossaro-translate translated nothing: $(cat "$work/text.ru")"
    grep -q '^glossaro-translate: 3 sentences, ' "$work/translate.err" || fail "no summary: $(cat "$work/translate.err")"
    # The morphology is found from the tool's own place (glossaro.conf's relative morphology-dir).
    ! grep -q 'grammar stage is off' "$work/translate.err" || fail "no morphology: $(cat "$work/translate.err")"
    env -u XDG_DATA_HOME HOME="$home" "$translate" --format tsv --output "$work/text.tsv" - <"$work/text.txt" 2>/dev/null ||
        fail "glossaro-translate --output failed"
    [ "$(cut -f2 "$work/text.tsv" | tr -d '\n' | od -An -c)" = "$(tr -d '\r\n' <"$work/text.ru" | od -An -c)" ] ||
        fail "the TSV's translations differ from the text output"
    # --online loads the online module from lib/glossaro; with no key known nothing is sent.
    env -u XDG_DATA_HOME HOME="$home" "$translate" --online "$work/text.txt" >"$work/online.ru" 2>"$work/translate.err" ||
        fail "glossaro-translate --online failed: $(cat "$work/translate.err")"
    grep -q 'no API key' "$work/translate.err" || fail "glossaro-translate --online: $(cat "$work/translate.err")"
    cmp "$work/text.ru" "$work/online.ru" || fail "glossaro-translate --online without a key translated otherwise"
    rc=0
    env -u XDG_DATA_HOME HOME="$work/nohome" "$translate" "$work/text.txt" >/dev/null 2>"$work/translate.err" || rc=$?
    [ "$rc" -eq 1 ] && grep -q "$work/nohome/.local/share/glossaro" "$work/translate.err" ||
        fail "a missing data folder gave status $rc: $(cat "$work/translate.err")"
    man -l "$root/usr/share/man/man1/glossaro-translate.1.gz" 2>/dev/null | grep -q -- '--new-words' ||
        ! command -v man >/dev/null || fail "the manual page lacks --new-words"

    # The user's own changes survive the next start; a starter file that went is copied again.
    printf 'glossaroedit=своё слово\r\n' >>"$data/Dictionary/g.ini"
    rm "$data/words.ini"
    mkdir -p "$work/saved"
    cp -p "$data/Dictionary/g.ini" "$work/saved/"
    "${run_env[@]}" "$root/usr/bin/glossaro" &
    pid=$!
    started+=("$pid")
    wait_ready "$pid" "$program"
    cmp "$work/saved/g.ini" "$data/Dictionary/g.ini" || fail "an edited dictionary file was overwritten"
    cmp "$starter/words.ini" "$data/words.ini" || fail "a missing starter file was not copied again"
    stop_program "$pid"
    cmp "$work/saved/g.ini" "$data/Dictionary/g.ini" || fail "the edited dictionary file changed"

    # XDG_DATA_HOME, when set, holds the folder.
    env HOME="$home" XDG_DATA_HOME="$work/xdg" QT_QPA_PLATFORM=offscreen "$root/usr/bin/glossaro" &
    pid=$!
    started+=("$pid")
    wait_ready "$pid" "$program"
    [ "$(readlink "/proc/$pid/cwd")" = "$work/xdg/glossaro" ] || fail "XDG_DATA_HOME is not used"
    [ -f "$work/xdg/glossaro/Dictionary/a.ini" ] || fail "the folder under XDG_DATA_HOME is not seeded"
    stop_program "$pid"
    echo "the unpacked package runs"
}

[ $# -ge 1 ] || fail "usage: $0 build|contents|lintian|run …"
command=$1
shift
case "$command" in
build) cmd_build "$@" ;;
contents) cmd_contents "$@" ;;
lintian) cmd_lintian "$@" ;;
run) cmd_run "$@" ;;
*) fail "unknown step $command" ;;
esac
