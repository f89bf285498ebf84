#!/usr/bin/env bash
# The record benchmark: 100,000 synthetic Korean records (UTF-8) read, built into RTMARC objects
# and asked the label window's eleven subfields, against yaz-marcdump dumping the same file to
# /dev/null. Both run as whole processes, seven times each, taking turns; the median wall and CPU
# (user + system) times count, since the machine is shared and a best run flatters whichever side
# happened to run alone. The goal is a ratio of at most 1.0.
#   bench/run_marc_bench.sh [RECORDS]
set -euo pipefail
cd "$(dirname "$0")/.."
records="${1:-100000}"
build="${QUENDA_BENCH_BUILD:-build-bench}"
out=bench/out
runs=7
mkdir -p "$out"

command -v yaz-marcdump >/dev/null || { echo "yaz-marcdump is missing: tools/deps.sh test installs yaz"; exit 1; }
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUENDA_BUILD_TESTS=OFF -DQUENDA_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target marc_bench -j 2 >/dev/null

file="$out/marc_${records}.mrc"
[ -s "$file" ] || /usr/bin/python3 bench/marc_generate.py --records "$records" --seed 1 "$file"
ours=("$build/bench/marc_bench" "$file")
yaz=(yaz-marcdump "$file")

measure() { # prints the wall and the CPU seconds of one run
  local TIMEFORMAT='%R %U %S' times
  times=$( { time "$@" >/dev/null 2>&1; } 2>&1 )
  awk -v t="$times" 'BEGIN { split(t, a, " "); printf "%.3f %.3f\n", a[1], a[2] + a[3] }'
}
median() { sort -n -k"$1" | awk -v k="$1" '{ v[NR] = $k } END { print v[int((NR + 1) / 2)] }'; }

"${ours[@]}" >/dev/null # warm-up: both find the file in the page cache
"${yaz[@]}" >/dev/null
ourRuns="" yazRuns=""
for _ in $(seq "$runs"); do
  ourRuns+="$(measure "${ours[@]}")"$'\n'
  yazRuns+="$(measure "${yaz[@]}")"$'\n'
done

echo "records: $records ($(stat -c %s "$file") bytes)"
"${ours[@]}"
ourWall=$(printf '%s' "$ourRuns" | median 1)
ourCpu=$(printf '%s' "$ourRuns" | median 2)
yazWall=$(printf '%s' "$yazRuns" | median 1)
yazCpu=$(printf '%s' "$yazRuns" | median 2)
echo "RTMARC parse + 11 queries: wall ${ourWall} s, CPU ${ourCpu} s (median of $runs)"
echo "yaz-marcdump to /dev/null: wall ${yazWall} s, CPU ${yazCpu} s (median of $runs)"
awk -v a="$ourWall" -v b="$yazWall" -v c="$ourCpu" -v d="$yazCpu" \
  'BEGIN { printf "ratio: wall %.2f, CPU %.2f (goal: at most 1.0)\n", a / b, c / d }'
