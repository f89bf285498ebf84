#!/usr/bin/env bash
# The price survey benchmark: ROWS books (10,000) surveyed against the local fake bookstore
# (testsupport/fake_bookstore.py on 127.0.0.1) serving pages of PAGE_BYTES (300 KB) whose filler
# is the markup of real shop pages (MARKUP "shop"; "plain" gives simple list items). Prints the
# program's own CPU time per surveyed row (median and 90th percentile; goal: median under 10 ms)
# and the resident memory as the job goes on (goal: flat, under 200 MB).
#   bench/run_pricesurvey_bench.sh [ROWS] [PAGE_BYTES] [MARKUP]
set -euo pipefail
cd "$(dirname "$0")/.."
rows="${1:-10000}"
bytes="${2:-300000}"
markup="${3:-shop}"
build="${QUENDA_BENCH_BUILD:-build-bench}"

[ -x /usr/bin/python3 ] || { echo "/usr/bin/python3 is missing"; exit 1; }
if [ -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DQUENDA_BUILD_BENCH=ON >/dev/null
else
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUENDA_BUILD_TESTS=OFF -DQUENDA_BUILD_BENCH=ON >/dev/null
fi
cmake --build "$build" --target pricesurvey_bench -j 2 >/dev/null
"$build/bench/pricesurvey_bench" "$rows" "$bytes" "$markup"
