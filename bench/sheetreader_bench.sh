#!/usr/bin/env bash
# Workbook reading side by side with the independent readers, in one run:
#   - 50,000 rows x 10 columns read to cell texts: ours against openpyxl (read-only mode) on .xlsx
#     and against xlrd on .xls, CPU time of the reading alone, best of a few runs each;
#   - peak memory of ours on the .xlsx against its uncompressed worksheet size;
#   - the window import: 50,000 rows into a work-list grid with the count label climbing.
# Usage: bench/sheetreader_bench.sh [build-dir]   (the build dir holds the workbook and worklists libraries)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
out=bench/out
mkdir -p "$out"
[ -f "$out/big.xlsx" ] && [ -f "$out/big.xls" ] || /usr/bin/python3 bench/make_big_workbooks.py "$out" 50000

cmake --build "$build" --target quenda_records quenda_workbook quenda_worklists quenda_shellcore >/dev/null
qt_core=$(pkg-config --cflags --libs Qt6Core Qt6Gui libzip)
g++ -O2 -std=c++20 -fPIC -I. bench/sheetreader_bench.cpp "$build/workbook/libquenda_workbook.a" \
    "$build/records/libquenda_records.a" -o "$out/sheetreader_bench" $qt_core
g++ -O2 -std=c++20 -fPIC -I. -Iworklists -Iworkbook -Ishell/core bench/import_bench.cpp "$build/worklists/libquenda_worklists.a" \
    "$build/workbook/libquenda_workbook.a" "$build/records/libquenda_records.a" "$build/shell/core/libquenda_shellcore.a" -o "$out/import_bench" \
    $(pkg-config --cflags --libs Qt6Widgets Qt6Network libzip) $qt_core

ms() { sed -E 's/^([0-9]+) ms.*/\1/'; }
printf '%-16s %12s %12s %8s\n' file ours_ms python_ms ratio
for f in big.xlsx big-inline.xlsx big.xls; do
  ours=$("$out/sheetreader_bench" "$out/$f" 5 | ms)
  theirs=$(/usr/bin/python3 bench/read_with_python.py "$out/$f" 2 | ms)
  printf '%-16s %12s %12s %7.1fx\n' "$f" "$ours" "$theirs" "$(echo "$theirs / $ours" | bc -l)"
done

sheet_bytes=$(unzip -l "$out/big.xlsx" xl/worksheets/sheet1.xml | awk 'NR==4 {print $1}')
peak_kb=$( { /usr/bin/time -f '%M' "$out/sheetreader_bench" "$out/big.xlsx" 1 >/dev/null; } 2>&1 | tail -1)
printf 'peak memory reading big.xlsx: %d KB (whole process), uncompressed worksheet %d KB: %.1fx\n' \
  "$peak_kb" $((sheet_bytes / 1024)) "$(echo "$peak_kb * 1024 / $sheet_bytes" | bc -l)"

for f in big.xlsx big.xls; do
  printf 'window import %s: ' "$f"
  QT_QPA_PLATFORM=offscreen "$out/import_bench" "$out/$f" 2>/dev/null
done
