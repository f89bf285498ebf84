#!/usr/bin/env bash
# Builds the fuzz targets from fuzz/CMakeLists.txt with clang (libFuzzer, AddressSanitizer, UBSan)
# and runs each for the given number of seconds (default 600). Seeds for the workbook targets: the
# shared test workbooks, their workbook streams and worksheet parts, and the kept regression cases;
# for marc: the files of fuzz/corpus; for html and lookup: fuzz/corpus/<target> and the kept
# regression cases.
# A target with a dictionary in fuzz/dict/<target>.dict fuzzes with it. New crashes land in
# build-fuzz/crashes-<target>/; once mended, copy them into fuzz/regressions/<target>/ (workbook,
# html, lookup) or fuzz/corpus/ (marc), where the tests and fuzz/run_corpus.sh read them back.
# Usage: fuzz/run.sh [seconds] [target...]   (targets: xls xlsx marc html lookup; default all five)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(xls xlsx marc html lookup)
out=build-fuzz
build="${QUENDA_FUZZ_BUILD:-fuzz-build}"
mkdir -p "$out"
CC=clang CXX=clang++ cmake -S fuzz -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

# Seeds: mode byte 0 = whole file, 1 = workbook stream (xls) or worksheet part (xlsx).
/usr/bin/python3 - "$out" <<'PY'
import glob, os, sys, zipfile
import xlrd.compdoc
out = sys.argv[1]
data_dir = os.path.join(os.environ.get("QUENDA_TESTDATA_DIR") or os.path.join(os.path.dirname(os.path.abspath("fuzz")), "..", "shared", "testdata"), "xls")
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
  if [ "$t" = marc ]; then
    target=marc_fuzz
    # libFuzzer adds what it finds to its first folder: a scratch copy, so fuzz/corpus keeps its seeds.
    mkdir -p "$out/corpus-marc"
    find fuzz/corpus -maxdepth 1 -type f -exec cp -n {} "$out/corpus-marc/" \;
    corpora=("$out/corpus-marc")
  elif [ "$t" = html ] || [ "$t" = lookup ]; then
    target="fuzz_$t"
    mkdir -p "$out/corpus-$t" "fuzz/regressions/$t"
    cp -n "fuzz/corpus/$t"/* "$out/corpus-$t/"
    corpora=("$out/corpus-$t" "fuzz/regressions/$t")
  else
    target="fuzz_$t"
    mkdir -p "fuzz/regressions/$t"
    corpora=("$out/corpus-$t" "fuzz/regressions/$t")
  fi
  echo "building $target"
  cmake --build "$build" --target "$target" -j 2
  mkdir -p "$out/crashes-$t"
  dict=()
  [ -f "fuzz/dict/$t.dict" ] && dict=(-dict="fuzz/dict/$t.dict")
  echo "running $target for $seconds s"
  "$build/$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 "${dict[@]}" \
      -artifact_prefix="$out/crashes-$t/" -print_final_stats=1 "${corpora[@]}" 2>&1 | tail -n 25
done
