#!/usr/bin/env bash
# Compares two builds of the engine benchmark on a machine whose speed drifts between runs: runs the
# old and the new binary alternately, ROUNDS times each (5 by default), and prints per case the
# median nanoseconds per stereo sample of each and their ratio new/old, and the same for the fastest
# round, which is the better estimate of a quiet machine when other load comes and goes.
#
#   bench/compare.sh OLD_BINARY NEW_BINARY [BENCHMARK_FILTER]
#
# The filter defaults to the whole-chain cases. Set CPU to pin both runs to one core (taskset -c CPU).
set -euo pipefail

if [[ $# -lt 2 ]]; then
    echo "usage: $0 OLD_BINARY NEW_BINARY [BENCHMARK_FILTER]" >&2
    exit 2
fi
old=$1
new=$2
filter=${3:-^BM_Chain(Defaults|Heaviest)/}
rounds=${ROUNDS:-5}

results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT

pin=()
if [[ -n ${CPU:-} ]]; then
    pin=(taskset -c "$CPU")
fi

for ((round = 1; round <= rounds; ++round)); do
    for which in old new; do
        binary=$old
        [[ $which == new ]] && binary=$new
        "${pin[@]}" "$binary" --benchmark_filter="$filter" --benchmark_format=json \
            --benchmark_min_time=0.3 > "$results/$which-$round.json" 2> /dev/null
    done
    echo "round $round of $rounds done" >&2
done

python3 - "$results" "$rounds" <<'PY'
import json, statistics, sys
folder, rounds = sys.argv[1], int(sys.argv[2])
figures = {"old": {}, "new": {}}
order = []
for which in figures:
    for r in range(1, rounds + 1):
        with open(f"{folder}/{which}-{r}.json") as f:
            for b in json.load(f)["benchmarks"]:
                name = b["name"]
                if name not in order:
                    order.append(name)
                figures[which].setdefault(name, []).append(b["ns/sample"] * 1e9)  # the counter is in seconds
width = max(len(n) for n in order)
print(f"{'case':<{width}}  {'old ns':>8}  {'new ns':>8}  {'new/old':>7}  {'old min':>8}  {'new min':>8}  {'new/old':>7}")
for name in order:
    o, n = figures["old"].get(name, [float("nan")]), figures["new"].get(name, [float("nan")])
    om, nm = statistics.median(o), statistics.median(n)
    print(f"{name:<{width}}  {om:8.1f}  {nm:8.1f}  {nm / om:7.3f}  {min(o):8.1f}  {min(n):8.1f}  {min(n) / min(o):7.3f}")
PY
