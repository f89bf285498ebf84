#!/usr/bin/env bash
# Draws the pictures of the Windows installation in docs/ under Wine, on a virtual X display: the
# main window, the label window with the example delivery, and the price survey window after a
# survey against the fake bookstore on 127.0.0.1, as the Windows build draws them (Qt's Windows
# platform, Wine's fonts: the Korean face is Nanum here, Malgun Gothic on Windows).
#   tools/windows/screenshots.sh        after tools/windows/build.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
# shellcheck source=tools/windows/common.sh
source "$root/tools/windows/common.sh"
shots="$root/build-windows/tools/quenda-main-screenshots.exe"
[ -f "$shots" ] || { echo "no $shots: run tools/windows/build.sh first" >&2; exit 1; }
linux_batch="${QUENDA_LINUX_BATCH:-$root/build/dist/quenda-batch}"
[ -x "$linux_batch" ] || linux_batch="$root/build-test/dist/quenda-batch"
[ -x "$linux_batch" ] || { echo "no Linux quenda-batch to write the book list: build build/ first" >&2; exit 1; }

wine_prefix
install_dir="$(unpack_installation)"
scratch="$(mktemp -d)"
store_pid=""
cleanup() {
  [ -n "$store_pid" ] && kill "$store_pid" 2>/dev/null
  rm -f "$install_dir/quenda-main-screenshots.exe"
  rm -rf "$scratch"
}
trap cleanup EXIT

/usr/bin/python3 "$root/testsupport/fake_bookstore.py" >"$scratch/bookstore.log" 2>&1 &
store_pid=$!
for _ in $(seq 50); do grep -q '^PORT ' "$scratch/bookstore.log" && break; sleep 0.1; done
port="$(awk '/^PORT / {print $2; exit}' "$scratch/bookstore.log")"
[ -n "$port" ] || { echo "the fake bookstore did not start" >&2; exit 1; }

# The example delivery as the survey's book list: 순번, ISBN and the empty columns it fills in.
"$linux_batch" sheet "$root/examples/slip_delivery.xlsx" | awk -F'\t' 'NR == 1 {
    for (i = 1; i <= NF; i++) if ($i == "ISBN") c = i
    print "순번\tISBN\t정가\t도서명\t저자\t출판사"; next }
  c && $c != "" { n++; printf "%d\t%s\t\t\t\t\n", n, $c }' >"$scratch/list.tsv"
"$linux_batch" write-sheet "$scratch/list.tsv" "$scratch/list.xlsx" --text-column 2 >/dev/null

cp "$shots" "$install_dir/"
cd "$install_dir"
QUENDA_BOOKSTORE_HOST="127.0.0.1:$port" xvfb-run -a -s "-screen 0 1600x1000x24" \
  wine quenda-main-screenshots.exe "$(winepath -w "$root/docs")" windows- \
  "$(winepath -w "$root/examples/delivery_cp949.mrc")" "$(winepath -w "$scratch/list.xlsx")"
wineserver -k 2>/dev/null || true
