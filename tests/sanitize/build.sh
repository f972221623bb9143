#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Configures and builds the sanitizer build (cmake/Sanitize.cmake): a clang Debug build of the unit
# tests and the preset fuzz target with address and undefined-behaviour sanitizers.
#   build.sh SOURCE_DIR BUILD_DIR [COMPILER_LAUNCHER]
# ZYL_SANITIZE_BUILD_JOBS sets the number of parallel compile jobs (default: every core).
set -eu

source_dir=$1
build_dir=$2
launcher=${3:-}
jobs=${ZYL_SANITIZE_BUILD_JOBS:-$(nproc)}

cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Debug -DZYL_SANITIZE=ON -DZYL_BUILD_TESTS=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_COMPILER_LAUNCHER="$launcher" -DCMAKE_CXX_COMPILER_LAUNCHER="$launcher" >/dev/null
cmake --build "$build_dir" --parallel "$jobs" --target zylkrin-unit-tests zylkrin-fuzz-presets
