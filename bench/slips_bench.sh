#!/usr/bin/env bash
# The slip benchmark. 1: the slip window with a 65,536-row list, scanning the last row again and
# again, slips to the PDF folder: time from Enter until the search box is ready (goal: median under
# 30 ms). 2: `quenda-batch slip --all` on a 10,000-row delivery list: wall time and peak memory of
# the best of three runs (goal: under 5 s and 150 MB), and with 1,000 rows to show linear growth.
#   bench/slips_bench.sh [ROWS] [BATCH_ROWS]
set -euo pipefail
cd "$(dirname "$0")/.."
rows="${1:-65536}"
batchRows="${2:-10000}"
build="${QUENDA_BENCH_BUILD:-build-bench}"
out=bench/out
mkdir -p "$out"

if [ -f "$build/CMakeCache.txt" ]; then   # an existing build keeps its type; it only gains the benchmarks
  cmake -S . -B "$build" -DQUENDA_BUILD_BENCH=ON >/dev/null
else
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUENDA_BUILD_TESTS=OFF -DQUENDA_BUILD_BENCH=ON >/dev/null
fi
cmake --build "$build" --target quenda-batch slips_bench -j 2 >/dev/null

QT_QPA_PLATFORM=offscreen "$build/bench/slips_bench" "$rows" 50 2>/dev/null

small=$((batchRows / 10))
for n in "$batchRows" "$small"; do
  [ -s "$out/slips_$n.xlsx" ] || /usr/bin/python3 bench/slips_generate.py "$out/slips_$n.xlsx" "$n"
done
# shellcheck source=bench/best_of_three.sh
source bench/best_of_three.sh
run() { best_of_three "$@"; }
for n in "$batchRows" "$small"; do
  read -r wall peak <<<"$(run "$build/dist/quenda-batch" slip --sheet "$out/slips_$n.xlsx" --fields 간지번호,도서명,ISBN \
    --all --pdf "$out/slips_$n.pdf")"
  pages=$(pdfinfo "$out/slips_$n.pdf" | awk '/^Pages:/ { print $2 }')
  printf 'quenda-batch slip --all, %d rows: %.2f s, %d MB, %s pages\n' "$n" "$wall" $((peak / 1024)) "$pages"
done
