#!/usr/bin/env bash
# Tests the Windows build of tools/windows/build.sh under Wine, in a Wine prefix of its own
# (build-windows/wine):
#   1. the test programs built for Windows (widget tests offscreen), with the local MariaDB and FTP
#      servers of tools/services.sh for the updater's;
#   2. quenda-batch.exe beside the Linux quenda-batch on the examples and the shared test data,
#      from an installation folder whose name holds Korean letters and a blank;
#   3. Quenda.exe showing its main window.
# Prints "N passed, N failed" at the end and fails when anything failed.
set -uo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
# shellcheck source=tools/windows/common.sh
source "$root/tools/windows/common.sh"
windows_build="$root/build-windows"
windows_dist="$windows_build/dist"
[ -x "$windows_dist/quenda-batch.exe" ] || { echo "no Windows build: run tools/windows/build.sh first" >&2; exit 1; }

wine_prefix
passed=0
failed=0
failures=()
pass() { passed=$((passed + 1)); echo "ok    $1"; }
fail() { failed=$((failed + 1)); failures+=("$1"); echo "FAIL  $1"; }

# The installation folder as a user would unpack it, in a folder with Korean letters and a blank.
install_dir="$(unpack_installation)" || exit 1
export WINEPATH="$(winepath -w "$install_dir" 2>/dev/null)"
# No QT_* variable reaches a Windows program from here (Wine leaves them out): the test programs
# choose the offscreen platform themselves, quenda-batch and Quenda keep Windows' own.

# --- 1. The test programs ------------------------------------------------------------------------
# shellcheck source=tools/services.sh
source "$root/tools/services.sh"
services_start >/dev/null 2>&1 || echo "services could not start: the updater's tests will skip"
trap services_stop EXIT
export QUENDA_TESTDATA_DIR
QUENDA_TESTDATA_DIR="$(winepath -w "$root/../shared/testdata" 2>/dev/null)"
logs="$windows_build/test-logs"
mkdir -p "$logs"
tests_passed=0
tests_failed=0
tests_skipped=0
# count WORD LOG: the number in GoogleTest's summary line "[  WORD  ] N tests", 0 without one.
count() { grep -E "^\[ *$1 *\] [0-9]+ tests?[,.]" "$2" | tail -1 | grep -oE '[0-9]+' | head -1 || true; }
for exe in "$windows_build"/tests/*_tests.exe; do
  name="$(basename "$exe" .exe)"
  cp "$exe" "$install_dir/"
  log="$logs/$name.log"
  (cd "$install_dir" && timeout 300 wine "$name.exe") >"$log" 2>&1
  status=$?
  p="$(count PASSED "$log")" s="$(count SKIPPED "$log")" f="$(count FAILED "$log")"
  tests_passed=$((tests_passed + ${p:-0}))
  tests_skipped=$((tests_skipped + ${s:-0}))
  tests_failed=$((tests_failed + ${f:-0}))
  # A program that crashed or hung has no summary, whatever its exit status.
  grep -q '^\[==========\] .* ran\.' "$log" || { [ $status -ne 0 ] || status=1; echo "      $name: no summary (crashed or hung)"; }
  if [ $status -eq 0 ]; then
    pass "$name (${p:-0} passed, ${s:-0} skipped)"
  else
    fail "$name (${p:-0} passed, ${f:-0} failed, ${s:-0} skipped, exit $status; see $log)"
    grep -E '^\[  FAILED  \] [A-Za-z]' "$log" | sort -u | head -20
  fi
  rm -f "$install_dir/$name.exe"
done
echo "test programs: $tests_passed tests passed, $tests_failed failed, $tests_skipped skipped"

# --- 2. quenda-batch.exe beside the Linux build --------------------------------------------------
linux_batch="${QUENDA_LINUX_BATCH:-$root/build/dist/quenda-batch}"
[ -x "$linux_batch" ] || linux_batch="$root/build-test/dist/quenda-batch"
if [ ! -x "$linux_batch" ]; then
  echo "no Linux quenda-batch (build/ or build-test/): building it"
  cmake -S "$root" -B "$root/build" -G Ninja -DQUENDA_BUILD_TESTS=OFF >/dev/null && cmake --build "$root/build" --target quenda-batch >/dev/null
  linux_batch="$root/build/dist/quenda-batch"
fi
win_batch() { (cd "$install_dir" && wine quenda-batch.exe "$@") | tr -d '\r'; }
# The same with its messages (standard error) in the output, as the Linux build's are compared.
win_batch_all() { (cd "$install_dir" && wine quenda-batch.exe "$@" 2>&1) | tr -d '\r'; }
same_output() { # label, then the arguments: Linux paths, turned into Windows paths for Wine
  local label="$1" args=() wargs=() a i
  shift
  for a in "$@"; do
    args+=("$a")
    if [[ "$a" == /* ]] && { [ -e "$a" ] || [ -e "$(dirname -- "$a")" ]; }; then wargs+=("$(winepath -w "$a")"); else wargs+=("$a"); fi
  done
  local want got want_status got_status
  want="$("$linux_batch" "${args[@]}" 2>&1)"
  want_status=$?
  got="$(win_batch_all "${wargs[@]}"; exit "${PIPESTATUS[0]}")"
  got_status=$?
  # A message naming a file names it as each system writes it: the Linux form stands for both.
  for i in "${!args[@]}"; do
    [ "${args[$i]}" != "${wargs[$i]}" ] && got="${got//"${wargs[$i]}"/"${args[$i]}"}"
  done
  if [ "$want" == "$got" ] && [ "$want_status" -eq "$got_status" ]; then pass "$label"; else
    fail "$label (exit $want_status on Linux, $got_status under Wine)"
    diff <(echo "$want") <(echo "$got") | head -10
  fi
}
ex="$root/examples"
data="$root/../shared/testdata"
same_output "worklist, code page 949" worklist "$ex/delivery_cp949.mrc"
same_output "worklist, UTF-8" worklist "$ex/delivery_utf8.mrc" --utf8
same_output "worklist by copies, code page 949" worklist "$ex/copies_cp949.mrc" --copies
same_output "worklist by copies, UTF-8" worklist "$ex/copies_utf8.mrc" --utf8 --copies
same_output "sheet of the example delivery" sheet "$ex/slip_delivery.xlsx"
if [ -d "$data" ]; then
  for f in "$data"/marc/*; do
    [ -f "$f" ] || continue
    # A UTF-8 file is compared as UTF-8 only: read in code page 949 it is no text, and Windows and
    # ICU give a different number of U+FFFD for some runs of bytes that are no character.
    case "$f" in
      *utf8*) same_output "worklist $(basename "$f") as UTF-8" worklist "$f" --utf8 ;;
      *) same_output "worklist $(basename "$f")" worklist "$f" ;;
    esac
  done
  for f in "$data"/xls/*.xls "$data"/xls/*.xlsx; do
    [ -f "$f" ] && same_output "sheet $(basename "$f")" sheet "$f"
  done
else
  echo "test data not found at $data: only the examples were compared"
fi

scratch="$windows_build/scratch 한글"
rm -rf "$scratch"
mkdir -p "$scratch"
printf '간지번호\tISBN\t도서명\n1\t9788972923107\t한글 제목\n' >"$scratch/list.tsv"
win_batch write-sheet "$(winepath -w "$scratch/list.tsv")" "$(winepath -w "$scratch/목록.xlsx")" >/dev/null
if [ "$("$linux_batch" sheet "$scratch/목록.xlsx")" == "$(cat "$scratch/list.tsv")" ]; then
  pass "write-sheet into a Korean file name, read back by the Linux build"
else
  fail "write-sheet round trip"
fi
for kind in front back; do
  win_batch labels --template "$(winepath -w "$install_dir/${kind}Label.eti")" --marc "$(winepath -w "$ex/delivery_cp949.mrc")" \
    --pdf "$(winepath -w "$scratch/$kind-win.pdf")" >/dev/null
  "$linux_batch" labels --template "$windows_dist/${kind}Label.eti" --marc "$ex/delivery_cp949.mrc" \
    --pdf "$scratch/$kind-linux.pdf" >/dev/null 2>&1
  if [ -s "$scratch/$kind-win.pdf" ] && [ "$(pdftotext "$scratch/$kind-win.pdf" - | tr -s ' \n')" == "$(pdftotext "$scratch/$kind-linux.pdf" - | tr -s ' \n')" ]; then
    pass "labels ${kind}Label.eti to PDF: same text as the Linux build"
  else
    fail "labels ${kind}Label.eti to PDF"
  fi
done
win_batch slip --sheet "$(winepath -w "$ex/slip_delivery.xlsx")" --fields 간지번호,도서명,ISBN --all \
  --pdf "$(winepath -w "$scratch/slips-win.pdf")" >/dev/null
"$linux_batch" slip --sheet "$ex/slip_delivery.xlsx" --fields 간지번호,도서명,ISBN --all --pdf "$scratch/slips-linux.pdf" >/dev/null 2>&1
if [ -s "$scratch/slips-win.pdf" ] && [ "$(pdftotext "$scratch/slips-win.pdf" - | tr -s ' \n')" == "$(pdftotext "$scratch/slips-linux.pdf" - | tr -s ' \n')" ]; then
  pass "slips to PDF: same text as the Linux build"
else
  fail "slips to PDF"
fi

# The price survey against the fake bookstore on 127.0.0.1: the pages parsed by the Windows build's
# gumbo give the same lines and the same saved cells as the Linux build's.
store_log="$scratch/bookstore.log"
/usr/bin/python3 "$root/testsupport/fake_bookstore.py" --slow 2 >"$store_log" 2>&1 &
store_pid=$!
for _ in $(seq 50); do grep -q '^PORT ' "$store_log" && break; sleep 0.1; done
store_port="$(awk '/^PORT / {print $2; exit}' "$store_log")"
if [ -n "$store_port" ]; then
  {
    printf '순번\tISBN\t정가\t도서명\t저자\t출판사\n'
    n=0
    # on sale, nothing found, no sale status, EUC-KR in a <meta> only, upper-case old markup,
    # a redirected hit, sold out, a detail page of 404, deep markup, a found title
    for isbn in 9788936433598 9790000000000 9791000000001 9791000000002 9791000000003 9791000000006 \
      9791000000010 9791000000011 9791000000014 9788900000004; do
      n=$((n + 1))
      printf '%s\t%s\t\t\t\t\n' "$n" "$isbn"
    done
  } >"$scratch/survey.tsv"
  "$linux_batch" write-sheet "$scratch/survey.tsv" "$scratch/survey.xlsx" --text-column 2 >/dev/null
  want="$(QUENDA_BOOKSTORE_HOST="127.0.0.1:$store_port" "$linux_batch" pricesurvey --sheet "$scratch/survey.xlsx" \
    --out "$scratch/survey-linux.xlsx" 2>/dev/null)"
  got="$(QUENDA_BOOKSTORE_HOST="127.0.0.1:$store_port" win_batch pricesurvey \
    --sheet "$(winepath -w "$scratch/survey.xlsx")" --out "$(winepath -w "$scratch/survey-win.xlsx")")"
  if [ -n "$want" ] && [ "$want" == "$got" ] && [ -s "$scratch/survey-win.xlsx" ] &&
    [ "$("$linux_batch" sheet "$scratch/survey-win.xlsx")" == "$("$linux_batch" sheet "$scratch/survey-linux.xlsx")" ]; then
    pass "pricesurvey against the fake bookstore: same lines and cells as the Linux build"
  else
    fail "pricesurvey against the fake bookstore"
    diff <(echo "$want") <(echo "$got") | head -10
  fi
else
  fail "pricesurvey: the fake bookstore did not start (see $store_log)"
fi
kill "$store_pid" 2>/dev/null
wait "$store_pid" 2>/dev/null

# --- 3. Quenda.exe shows its main window ----------------------------------------------------------
# Started with the hand-off token, so the updater does not step in; it is stopped after ten
# seconds, still running.
token="$(grep -s '^HandoffToken=' "$install_dir/Quenda.ini" | cut -d= -f2)"
(cd "$install_dir" && timeout 10 wine Quenda.exe "${token:-7319}" >"$logs/Quenda.log" 2>&1)
if [ $? -eq 124 ]; then pass "Quenda.exe starts and keeps running"; else fail "Quenda.exe start (see $logs/Quenda.log)"; fi
wineserver -k 2>/dev/null

# --- 4. The setup program --------------------------------------------------------------------------
if "$root/tools/windows/installer_test.sh"; then pass "setup program (tools/windows/installer_test.sh)"; else fail "setup program (tools/windows/installer_test.sh)"; fi

echo
[ ${#failures[@]} -gt 0 ] && printf 'failed: %s\n' "${failures[@]}"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
