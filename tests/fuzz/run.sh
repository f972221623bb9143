#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the preset fuzz target with clang (libFuzzer, address and undefined-behaviour sanitizers)
# and runs it over the fixed corpus plus a bounded number of generated inputs.
#   run.sh BUILD_DIR    (ZYL_FUZZ_RUNS overrides the number of generated inputs, default 20000)
set -eu

source_dir=$(cd "$(dirname "$0")" && pwd)
build_dir=${1:-$source_dir/../../build/fuzz}
runs=${ZYL_FUZZ_RUNS:-20000}
jobs=${ZYL_FUZZ_BUILD_JOBS:-$(nproc)}

cmake -S "$source_dir/project" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build_dir" -j "$jobs"

# New inputs go into a scratch copy; the fixed corpus in the source tree stays as it is.
work=$(mktemp -d /tmp/zylkrin-fuzz-run-XXXXXX)
trap 'rm -rf "$work"' EXIT INT TERM
mkdir "$work/corpus"
cp "$source_dir"/corpus/* "$work/corpus/"

ASAN_OPTIONS=detect_leaks=0 "$build_dir/zylkrin-fuzz-presets" \
    -seed=1 -runs="$runs" -max_len=8192 -timeout=10 -rss_limit_mb=4096 \
    -artifact_prefix="$work/" -print_final_stats=1 "$work/corpus" || {
    status=$?
    for crash in "$work"/crash-* "$work"/timeout-* "$work"/oom-* "$work"/leak-*; do
        [ -e "$crash" ] && { echo "failing input: $crash"; xxd "$crash" | head -40; }
    done
    exit $status
}
