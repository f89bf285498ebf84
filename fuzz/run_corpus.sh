#!/usr/bin/env bash
# Builds the record tests and the fuzz targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in a build folder of their own, runs the record and page tests, then
# every input of fuzz/corpus through marc_fuzz, every workbook regression case of fuzz/regressions/
# through fuzz_xls and fuzz_xlsx, and the pages of fuzz/corpus/html and fuzz/regressions/html
# through fuzz_html, once each (seeds and the findings of earlier fuzzing; no fuzzing).
# A longer fuzz run: fuzz-build/marc_fuzz -max_total_time=600 <a scratch copy of fuzz/corpus>
set -euo pipefail
cd "$(dirname "$0")/.."
build="${QUENDA_FUZZ_BUILD:-fuzz-build}"

CC=clang CXX=clang++ cmake -S fuzz -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j 2

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
ctest --test-dir "$build" --output-on-failure --timeout 600 -j 2

mapfile -t inputs < <(find fuzz/corpus -maxdepth 1 -type f | sort)
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
if ! "$build/marc_fuzz" "${inputs[@]}" >"$log" 2>&1; then
  cat "$log"
  echo "marc_fuzz: a corpus input failed"
  exit 1
fi
echo "marc_fuzz: ${#inputs[@]} corpus inputs ran without a finding"

for t in xls xlsx html lookup; do
  dirs=()
  for d in "fuzz/regressions/$t" "fuzz/corpus/$t"; do
    [ -d "$d" ] && dirs+=("$d")
  done
  [ ${#dirs[@]} -eq 0 ] && continue
  mapfile -t inputs < <(find "${dirs[@]}" -type f | sort)
  [ ${#inputs[@]} -eq 0 ] && continue
  if ! "$build/fuzz_$t" "${inputs[@]}" >"$log" 2>&1; then
    cat "$log"
    echo "fuzz_$t: an input failed"
    exit 1
  fi
  echo "fuzz_$t: ${#inputs[@]} inputs (seeds and regression cases) ran without a finding"
done
