#!/usr/bin/env bash
# The price survey benchmark: ROWS books (10,000) surveyed against the local fake bookstore
# (testsupport/fake_bookstore.py on 127.0.0.1) serving pages of PAGE_BYTES (300 KB) whose filler
# is the markup of real shop pages (MARKUP "shop"; "plain" gives simple list items). Prints the
# program's own CPU time per surveyed row (median and 90th percentile; goal: median under 10 ms)
# and the resident memory as the job goes on (goal: flat, under 200 MB). With LATENCY_MS every page
# answers that much later, as a shop across the network does: the wall time per row then set
# beside the two fetches' waiting shows what the survey adds to the network (goal: at most 1.05x).
#   bench/run_pricesurvey_bench.sh [ROWS] [PAGE_BYTES] [MARKUP] [LATENCY_MS]
set -euo pipefail
cd "$(dirname "$0")/.."
rows="${1:-10000}"
bytes="${2:-300000}"
markup="${3:-shop}"
latency="${4:-0}"
build="${QUENDA_BENCH_BUILD:-build-bench}"

[ -x /usr/bin/python3 ] || { echo "/usr/bin/python3 is missing"; exit 1; }
if [ -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DQUENDA_BUILD_BENCH=ON >/dev/null
else
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUENDA_BUILD_TESTS=OFF -DQUENDA_BUILD_BENCH=ON >/dev/null
fi
cmake --build "$build" --target pricesurvey_bench -j 2 >/dev/null
"$build/bench/pricesurvey_bench" "$rows" "$bytes" "$markup" "$latency"
