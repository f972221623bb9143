#!/usr/bin/env bash
# Instructions per stereo host sample of the whole chain, counted by callgrind: deterministic where
# the timings on a shared machine are not. Counts everything inside the engine's sample code over a fixed
# number of benchmark iterations and divides by the samples processed. The count is of the code path
# the processor runs (SSE2 or AVX2).
#
#   bench/callgrind.sh BENCH_BINARY [BENCHMARK_FILTER]
set -euo pipefail

if [[ $# -lt 1 ]]; then
    echo "usage: $0 BENCH_BINARY [BENCHMARK_FILTER]" >&2
    exit 2
fi
binary=$1
filter=${2:-^BM_Chain(Defaults|Heaviest)/}
iterations=20
samplesPerIteration=512
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

export ZYL_BENCH_ITERATIONS=$iterations
for name in $("$binary" --benchmark_list_tests --benchmark_filter="$filter"); do
    valgrind --tool=callgrind --callgrind-out-file=/dev/null --toggle-collect='KrinEngine::processWith*' \
        "$binary" --benchmark_filter="^${name}\$" > "$work/log" 2>&1 || { cat "$work/log" >&2; exit 1; }
    collected=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/log")
    awk -v name="$name" -v n="$collected" -v samples=$((iterations * samplesPerIteration)) \
        'BEGIN { printf "%-48s %8.1f instructions per sample\n", name, n / samples }'
done
