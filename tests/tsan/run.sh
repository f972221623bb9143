#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the stress tests with clang and ThreadSanitizer and runs them; any reported race fails.
#   run.sh BUILD_DIR    (ZYL_TSAN_BUILD_JOBS overrides the number of build jobs, default: all cores)
set -eu

source_dir=$(cd "$(dirname "$0")" && pwd)
build_dir=${1:-$source_dir/../../build/tsan}
jobs=${ZYL_TSAN_BUILD_JOBS:-$(nproc)}

cmake -S "$source_dir/project" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build_dir" -j "$jobs"

TSAN_OPTIONS="halt_on_error=1 abort_on_error=0 exitcode=66 second_deadlock_stack=1 suppressions=$source_dir/suppressions.txt" \
    "$build_dir/zylkrin-tsan-tests"
