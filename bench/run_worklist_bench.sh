#!/usr/bin/env bash
# The work-list benchmark: a 100,000-record UTF-8 file loaded into the label window's grid (time
# and peak memory), and `quenda-batch worklist` extracting it (also by copies) against yaz-marcdump
# dumping the same file to /dev/null, best of three runs each, side by side.
#   bench/run_worklist_bench.sh [RECORDS]
set -euo pipefail
cd "$(dirname "$0")/.."
records="${1:-100000}"
build="${QUENDA_BENCH_BUILD:-build-bench}"
out=bench/out
mkdir -p "$out"

command -v yaz-marcdump >/dev/null || { echo "yaz-marcdump is missing: tools/deps.sh test installs yaz"; exit 1; }
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUENDA_BUILD_TESTS=OFF -DQUENDA_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target worklist_window_bench quenda-batch -j 2 >/dev/null

file="$out/marc_${records}.mrc"
[ -s "$file" ] || /usr/bin/python3 bench/marc_generate.py --records "$records" --seed 1 "$file"

best_of_three() { # prints the best wall time of three runs of the command, in seconds
  local TIMEFORMAT='%R' best="" t
  for _ in 1 2 3; do
    t=$( { time "$@" >/dev/null 2>&1; } 2>&1 )
    if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$t; fi
  done
  echo "$best"
}

echo "records: $records ($(stat -c %s "$file") bytes)"
"$build/bench/worklist_window_bench" "$file" --utf8
"$build/dist/quenda-batch" worklist "$file" --utf8 >/dev/null   # warm the page cache
ours=$(best_of_three "$build/dist/quenda-batch" worklist "$file" --utf8)
copies=$(best_of_three "$build/dist/quenda-batch" worklist "$file" --utf8 --copies)
yaz=$(best_of_three yaz-marcdump "$file")
echo "quenda-batch worklist: ${ours} s"
echo "quenda-batch worklist --copies: ${copies} s"
echo "yaz-marcdump to /dev/null: ${yaz} s"
awk -v a="$ours" -v b="$yaz" 'BEGIN { printf "ratio: %.2f (goal: below 1.0)\n", a / b }'
