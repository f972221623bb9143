#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the install rules of a build into scratch folders and checks that each plug-in lands where
# the chosen install puts it, identical to the built one, and loads in the test host from there.
#   check.sh BUILD_DIR HOST_PROGRAM VST3_BUNDLE VST2_LIBRARY CLAP_LIBRARY
#   check.sh ... user-home       the installing user's HOME, not the one that configured the build
#   check.sh ... user-destdir    the same below DESTDIR, as a package build stages it
#   check.sh ... system-destdir  --component system --prefix /usr below DESTDIR
#   check.sh ... system-prefix   --component system with another prefix
set -eu

build=$1 host=$2 vst3=$3 vst2=$4 clap=$5 case=$6
scratch=$(mktemp -d /tmp/zylkrin-install-XXXXXX)
trap 'rm -rf "$scratch"' EXIT INT TERM

fail() { echo "FAIL: $*"; exit 1; }

# Checks one installed plug-in against the built one and loads it in the test host.
check_installed() {
    built=$1 installed=$2
    [ -e "$installed" ] || fail "$installed was not installed"
    diff -r "$built" "$installed" || fail "$installed differs from $built"
    if [ -d "$installed" ]; then library="$installed/Contents/x86_64-linux/$(basename "$installed" .vst3).so"; else library=$installed; fi
    [ -x "$library" ] || fail "$library is not executable"
    info=$(HOME="$scratch/host-home" "$host" info "$installed") || fail "zylkrin-host cannot load $installed"
    echo "$info" | grep -q '"name": "ZYL KRIN plugin"' || fail "$installed is not listed as ZYL KRIN plugin"
    echo "$info" | grep -q '"vendor": "ZYL-Orvumark"' || fail "$installed is not listed with vendor ZYL-Orvumark"
}

# Checks the three plug-ins below ROOT, in FOLDER_PREFIX followed by vst3, vst and clap.
check_all() {
    root=$1 prefix=$2
    check_installed "$vst3" "$root/${prefix}vst3/ZYL-Krin.vst3"
    check_installed "$vst2" "$root/${prefix}vst/ZYL-Krin.so"
    check_installed "$clap" "$root/${prefix}clap/ZYL-Krin.clap"
}

# Nothing may land in HOME when installing system-wide, nor outside DESTDIR when staging.
check_empty() {
    [ -z "$(ls -A "$1")" ] || fail "$1 should be empty, holds: $(ls -A "$1")"
}

mkdir -p "$scratch/home" "$scratch/stage" "$scratch/host-home"
case $case in
    user-home)
        HOME="$scratch/home" cmake --install "$build"
        check_all "$scratch/home" "."
        ;;
    user-destdir)
        DESTDIR="$scratch/stage" HOME=/home/zylkrin-user cmake --install "$build"
        check_all "$scratch/stage/home/zylkrin-user" "."
        [ ! -e /home/zylkrin-user ] || fail "installed outside DESTDIR"
        ;;
    system-destdir)
        DESTDIR="$scratch/stage" HOME="$scratch/home" cmake --install "$build" --component system --prefix /usr
        check_all "$scratch/stage/usr/lib" ""
        check_empty "$scratch/home"
        ;;
    system-prefix)
        HOME="$scratch/home" cmake --install "$build" --component system --prefix "$scratch/opt"
        check_all "$scratch/opt/lib" ""
        check_empty "$scratch/home"
        ;;
    *)
        fail "unknown case $case"
        ;;
esac
echo "installed and loaded: $case"
