#!/usr/bin/env bash
# Builds the workbook reader fuzz targets with clang (libFuzzer, AddressSanitizer, UBSan) and runs
# each for the given number of seconds (default 600). Seeds: the shared test workbooks, their
# workbook streams and worksheet parts, and the kept regression cases. New crashes land in
# build-fuzz/crashes-<target>/; once mended, copy them into fuzz/regressions/<target>/, where the
# worklists tests read them back.
# Usage: fuzz/run.sh [seconds] [target...]   (targets: xls xlsx)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(xls xlsx)
out=build-fuzz
mkdir -p "$out"

# The readers' files: everything of worklists/ that needs no widgets.
sources=(worklists/cfb*.cpp worklists/biff*.cpp worklists/celltext.cpp worklists/sheetreader.cpp worklists/xlsx*.cpp
         worklists/xml*.cpp)
# shellcheck disable=SC2207
flags=(-std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -Iworklists
       $(pkg-config --cflags Qt6Core libzip))
# shellcheck disable=SC2207
libs=($(pkg-config --libs Qt6Core libzip))

# Seeds: mode byte 0 = whole file, 1 = workbook stream (xls) or worksheet part (xlsx).
/usr/bin/python3 - "$out" <<'PY'
import glob, os, sys, zipfile
import xlrd.compdoc
out = sys.argv[1]
data_dir = os.path.join(os.path.dirname(os.path.abspath("fuzz")), "..", "shared", "testdata", "xls")
for t in ("xls", "xlsx"):
    os.makedirs(os.path.join(out, "corpus-" + t), exist_ok=True)
for path in glob.glob(os.path.join(data_dir, "*")):
    data = open(path, "rb").read()
    name = os.path.basename(path)
    if len(data) > 200000:
        continue
    if data.startswith(b"PK"):
        open(os.path.join(out, "corpus-xlsx", name), "wb").write(b"\0" + data)
        try:
            with zipfile.ZipFile(path) as z:
                for n in z.namelist():
                    if "worksheets/sheet" in n:
                        open(os.path.join(out, "corpus-xlsx", name + "." + n.replace("/", "_")), "wb").write(b"\1" + z.read(n)[:60000])
        except Exception:
            pass
    else:
        open(os.path.join(out, "corpus-xls", name), "wb").write(b"\0" + data)
        try:
            stream = xlrd.compdoc.CompDoc(data, logfile=open(os.devnull, "w")).get_named_stream("Workbook")
            if stream:
                open(os.path.join(out, "corpus-xls", name + ".stream"), "wb").write(b"\1" + stream[:60000])
        except Exception:
            pass
PY

for t in "${targets[@]}"; do
  echo "building fuzz_$t"
  clang++ "${flags[@]}" "fuzz/fuzz_$t.cpp" "${sources[@]}" -o "$out/fuzz_$t" "${libs[@]}"
  mkdir -p "$out/crashes-$t" "fuzz/regressions/$t"
  echo "running fuzz_$t for $seconds s"
  "$out/fuzz_$t" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$out/crashes-$t/" -print_final_stats=1 \
      "$out/corpus-$t" "fuzz/regressions/$t" 2>&1 | tail -n 25
done
