#!/usr/bin/env bash
# Builds and runs the sheet-writing benchmark: our BIFF8 writer against python3-xlwt, our .xlsx writer
# against libxlsxwriter, on the same 50,000 x 12 cells in one run; then 1,000 rows inserted above a
# 50,000-row ResultSheet. Usage: bench/sheet_write.sh [ROWS]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUENDA_BUILD_BENCH=ON -DQUENDA_BUILD_TESTS=OFF >/dev/null
ninja -C "$build" -j2 sheet_write_bench >/dev/null
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
"$build/bench/sheet_write_bench" "${1:-50000}" "$out"
