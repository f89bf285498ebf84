#!/usr/bin/env bash
# The record benchmark: 100,000 synthetic Korean records (UTF-8) read, built into RTMARC objects
# and asked the label window's eleven subfields, against yaz-marcdump dumping the same file to
# /dev/null. Both are timed the same way, as whole processes; the goal is a ratio of at most 1.0.
#   bench/run_marc_bench.sh [RECORDS]
set -euo pipefail
cd "$(dirname "$0")/.."
records="${1:-100000}"
build="${QUENDA_BENCH_BUILD:-build-bench}"
out=bench/out
mkdir -p "$out"

command -v yaz-marcdump >/dev/null || { echo "yaz-marcdump is missing: tools/deps.sh test installs yaz"; exit 1; }
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUENDA_BUILD_TESTS=OFF -DQUENDA_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target marc_bench -j 2 >/dev/null

file="$out/marc_${records}.mrc"
[ -s "$file" ] || python3 bench/marc_generate.py --records "$records" --seed 1 "$file"

seconds() { # runs the command, prints its wall time in seconds
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null
  end=$(date +%s%N)
  awk -v ns=$((end - start)) 'BEGIN { printf "%.3f", ns / 1e9 }'
}

# One warm-up read each, so both find the file in the page cache.
"$build/bench/marc_bench" "$file" >/dev/null
yaz-marcdump "$file" >/dev/null

echo "records: $records ($(stat -c %s "$file") bytes)"
"$build/bench/marc_bench" "$file"
ours=$(seconds "$build/bench/marc_bench" "$file")
yaz=$(seconds yaz-marcdump "$file")
ratio=$(awk -v a="$ours" -v b="$yaz" 'BEGIN { printf "%.2f", a / b }')
echo "RTMARC parse + 11 queries: ${ours} s"
echo "yaz-marcdump to /dev/null: ${yaz} s"
echo "ratio: ${ratio} (goal: at most 1.0)"
