#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the preset fuzz target of the sanitizer build over the fixed corpus plus a bounded number of
# generated inputs.
#   run.sh FUZZ_TARGET    (ZYL_FUZZ_RUNS overrides the number of generated inputs, default 20000)
set -eu

source_dir=$(cd "$(dirname "$0")" && pwd)
target=$1
runs=${ZYL_FUZZ_RUNS:-20000}

# New inputs go into a scratch copy; the fixed corpus in the source tree stays as it is.
work=$(mktemp -d /tmp/zylkrin-fuzz-run-XXXXXX)
trap 'rm -rf "$work"' EXIT INT TERM
mkdir "$work/corpus"
cp "$source_dir"/corpus/* "$work/corpus/"

ASAN_OPTIONS=detect_leaks=0 "$target" \
    -seed=1 -runs="$runs" -max_len=8192 -timeout=10 -rss_limit_mb=4096 \
    -artifact_prefix="$work/" -print_final_stats=1 "$work/corpus" || {
    status=$?
    for crash in "$work"/crash-* "$work"/timeout-* "$work"/oom-* "$work"/leak-*; do
        [ -e "$crash" ] && { echo "failing input: $crash"; od -A x -t x1z "$crash" | head -40; }
    done
    exit $status
}
