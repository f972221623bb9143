#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the rule that compiles framework modules with the project's patches, on a stand-in module in
# a scratch folder, and that the ThreadSanitizer project compiles the patched framework.
#   check.sh SOURCE_DIR renewed         a change to any file of the installed module renews the copy
#   check.sh SOURCE_DIR plus-in-path    a "+" in the framework's path still swaps in the patched source
#   check.sh SOURCE_DIR missing-source  a source the target does not compile stops the configure
#   check.sh SOURCE_DIR fuzz            a patch whose context changed stops the configure
#   check.sh SOURCE_DIR tsan            the ThreadSanitizer project compiles the patched framework
set -eu

source_dir=$1 case=$2
scratch=$(mktemp -d /tmp/zylkrin-patches-XXXXXX)
trap 'rm -rf "$scratch"' EXIT INT TERM

fail() { echo "FAIL: $*"; exit 1; }

# The stand-in module below MODULES: a source, the header that the patch changes (with CR LF line
# ends, as the framework's files have them) and a header that no patch touches.
make_module() {
    module=$1/stand_in
    mkdir -p "$module"
    echo '#include "patched.h"' >"$module/stand_in.cpp"
    echo '#include "other.h"' >"$module/other.cpp"
    printf 'int one = 1;\r\nint two = 2;\r\nint three = 3;\r\nint four = 4;\r\nint five = 5;\r\nint six = 6;\r\nint seven = 7;\r\n' >"$module/patched.h"
    echo 'int other = 1;' >"$module/other.h"
}

# Changes "int four = 4;" to 44, with three lines of context on either side.
make_patch() {
    cat >"$1" <<'PATCH'
A stand-in fix.

--- a/patched.h
+++ b/patched.h
@@ -1,7 +1,7 @@
 int one = 1;
 int two = 2;
 int three = 3;
-int four = 4;
+int four = 44;
 int five = 5;
 int six = 6;
 int seven = 7;
PATCH
}

# configure MODULES SOURCE: configures the stand-in project into $scratch/build; its output goes to
# $scratch/configure.log.
configure() {
    cmake -S "$source_dir/tests/patches/project" -B "$scratch/build" -DZYL_SOURCE_DIR="$source_dir" \
        -DZYL_JUCE_MODULES_DIR="$1" -DZYL_STAND_IN_SOURCE="$2" -DZYL_STAND_IN_PATCH="$scratch/fix.patch" \
        >"$scratch/configure.log" 2>&1
}

copy=$scratch/build/juce-patched/stand_in
make_patch "$scratch/fix.patch"

case $case in
renewed)
    make_module "$scratch/modules"
    configure "$scratch/modules" stand_in.cpp || fail "configure failed: $(cat "$scratch/configure.log")"
    grep -q 'int four = 44;' "$copy/patched.h" || fail "the copy is not patched"
    # A package update that changes a file no patch touches.
    echo 'int other = 2;' >"$scratch/modules/stand_in/other.h"
    configure "$scratch/modules" stand_in.cpp || fail "configure failed: $(cat "$scratch/configure.log")"
    grep -q 'int other = 2;' "$copy/other.h" || fail "the copy keeps the old other.h: $(cat "$copy/other.h")"
    grep -q 'int four = 44;' "$copy/patched.h" || fail "the renewed copy is not patched"
    ;;
plus-in-path)
    modules="$scratch/juce+7.0.5/modules"
    make_module "$modules"
    configure "$modules" stand_in.cpp || fail "configure failed: $(cat "$scratch/configure.log")"
    expected="$copy/stand_in.cpp;$modules/stand_in/other.cpp"
    [ "$(cat "$scratch/build/sources.txt")" = "$expected" ] \
        || fail "the target compiles $(cat "$scratch/build/sources.txt"), not $expected"
    ;;
missing-source)
    make_module "$scratch/modules"
    if configure "$scratch/modules" absent.cpp; then fail "the configure went on without swapping a source"; fi
    grep -q 'does not compile' "$scratch/configure.log" || fail "no clear message: $(cat "$scratch/configure.log")"
    ;;
fuzz)
    make_module "$scratch/modules"
    # The outermost context line changed: with fuzz the hunk would still apply.
    sed -i 's/int one = 1;/int one = 100;/' "$scratch/modules/stand_in/patched.h"
    if configure "$scratch/modules" stand_in.cpp; then fail "the patch applied to a changed context"; fi
    grep -q 'does not apply exactly' "$scratch/configure.log" || fail "no clear message: $(cat "$scratch/configure.log")"
    ;;
tsan)
    cmake -S "$source_dir/tests/tsan/project" -B "$scratch/build" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
        >"$scratch/configure.log" 2>&1 || fail "configure failed: $(cat "$scratch/configure.log")"
    commands=$scratch/build/compile_commands.json
    grep -q '"file": *"[^"]*/juce-patched/juce_core/juce_core.cpp"' "$commands" \
        || fail "the patched juce_core is not compiled"
    grep -q '"file": *"[^"]*/juce-patched/juce_audio_processors/juce_audio_processors.cpp"' "$commands" \
        || fail "the patched juce_audio_processors is not compiled"
    if grep -q '"file": *"/usr/share/juce/modules/juce_core/juce_core.cpp"' "$commands"; then
        fail "the installed juce_core is compiled"
    fi
    ;;
*)
    fail "unknown case $case"
    ;;
esac
