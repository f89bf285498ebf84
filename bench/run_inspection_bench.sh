#!/usr/bin/env bash
# The inspection benchmark against the stand-in item-lookup service on 127.0.0.1:
#  1. a scan in the window with a 10,000-row list (lookup, match, mark, slip to the PDF folder),
#     median over 200 scans, beside the lookup alone;
#  2. `quenda-batch inspect` with 5,000 scans on a 10,000-row list, the slips into one PDF.
#   bench/run_inspection_bench.sh [ROWS] [SCANS]
set -euo pipefail
cd "$(dirname "$0")/.."
rows="${1:-10000}"
scans="${2:-5000}"
build="${QUENDA_BENCH_BUILD:-build-bench}"
out=bench/out/inspection
mkdir -p "$out"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUENDA_BUILD_TESTS=OFF -DQUENDA_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target inspection_scan_bench quenda-batch fake-itemlookup -j 2 >/dev/null

"$build/bench/inspection_scan_bench" "$rows" 200

# The list, the service's books and the scans: every scan a book of the list, spread over it.
/usr/bin/python3 - "$rows" "$scans" "$out" <<'PY'
import sys
rows, scans, out = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
isbn = lambda i: '979%010d' % i
title = lambda i: '검수 도서 %06d 편' % i
with open(out + '/list.tsv', 'w', encoding='utf-8') as f:
    f.write('순번\tISBN\t도서명\t저자\t출판사\t출판년도\n')
    for i in range(1, rows + 1):
        f.write('%d\t%s\t%s\t저자 %d\t출판사\t2024\n' % (i, isbn(i), title(i), i))
with open(out + '/books.tsv', 'w', encoding='utf-8') as f:
    for i in range(1, rows + 1):
        f.write('%s\t%s\t저자 %d\t출판사\tSun, 31 Dec 2023 15:00:00 GMT\n' % (isbn(i), title(i), i))
with open(out + '/scans.txt', 'w') as f:
    for k in range(scans):
        f.write(isbn(rows - (k * rows) // scans) + '\n')
PY
"$build/dist/quenda-batch" write-sheet "$out/list.tsv" "$out/list.xlsx" >/dev/null

coproc SERVICE { exec "$build/tests/fake-itemlookup" "$out/books.tsv"; }
trap 'kill "$SERVICE_PID" 2>/dev/null || true' EXIT
read -r _ port <&"${SERVICE[0]}"
rm -f "$out/result.xlsx" "$out/slips.pdf"
TIMEFORMAT='%R'
seconds=$( { time QUENDA_API_HOST="127.0.0.1:$port" "$build/dist/quenda-batch" inspect --sheet "$out/list.xlsx" \
    --scans "$out/scans.txt" --fields 순번,ISBN,도서명 --pdf "$out/slips.pdf" --out "$out/result.xlsx" >"$out/inspect.out"; } 2>&1 )
matched=$(grep -c '^row ' "$out/inspect.out" || true)
echo "quenda-batch inspect: $scans scans ($matched matched) on $rows rows in ${seconds} s (goal: under 60 s)"
