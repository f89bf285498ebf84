#!/usr/bin/env bash
# The updater's download benchmark against what an administrator would otherwise use. Two mirrors on
# the local FTP server (tools/services.sh): 500 files of 200 MB in all, and 5,000 files of 4 KB, in
# folders of 50. Each is downloaded by the real Quenda_autoUpdate (offscreen, unattended, passive
# mode), by `lftp -e mirror` and by the curl tool in active mode over one connection (Debian 12's
# curl stalls up to a second on some passive transfers, so only its active mode says anything about
# the rate). The three take turns, RUNS times each, into fresh folders, after a `sync` so that no one
# pays for another's unwritten data; the median wall time counts, and the largest peak memory
# (maximum resident set). The updater alone makes its files durable before they take their places.
# Goals: the updater within 1.25 times lftp's wall time on both mirrors, peak memory under 100 MB.
#   bench/updater_bench.sh [RUNS]          (lftp: apt-get install lftp)
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-3}"
build="${QUENDA_BENCH_BUILD:-build-bench}"
password="${QUENDA_PASSWORD:-Hqvbtmra6142}"

for tool in lftp curl /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: apt-get install lftp curl time" >&2; exit 1; }
done

# An existing build folder (QUENDA_BENCH_BUILD=build) is used as it is configured.
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUENDA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target Quenda_autoUpdate -j 2 >/dev/null

# shellcheck source=tools/services.sh
source tools/services.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/quenda-updater-bench.XXXXXX")
# Set before the services start, so an interrupted start leaves no server running.
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'services_stop; rm -rf "$work"' EXIT
services_start
[ -n "${QUENDA_TEST_FTP_PORT:-}" ] && [ -n "${QUENDA_TEST_DB_PORT:-}" ] || { echo "the local services did not start"; exit 1; }
port="$QUENDA_TEST_FTP_PORT"

# make_mirror ACCOUNT FILES BYTES SPREAD: FILES files of BYTES bytes in all, in folders of 50; with
# SPREAD 1 the sizes are spread around the mean, with 0 they are all equal.
make_mirror() {
  /usr/bin/python3 - "$QUENDA_TEST_FTP_ROOT/$1" "$2" "$3" "$4" <<'PY'
import os, random, sys
root, files, total, spread = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4] == '1'
random.seed(1)
weights = [random.uniform(0.2, 1.8) if spread else 1.0 for _ in range(files)]
scale = total / sum(weights)
sizes = [int(w * scale) for w in weights]
sizes[-1] += total - sum(sizes)
for i, size in enumerate(sizes):
    folder = os.path.join(root, 'd%03d' % (i // 50))
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, 'f%04d.bin' % i), 'wb') as f:
        f.write(os.urandom(size))
PY
  mariadb --no-defaults -h 127.0.0.1 -P "$QUENDA_TEST_DB_PORT" -u "${QUENDA_DB_USER:-quenda}" -p"$password" <<SQL
CREATE DATABASE $1;
CREATE TABLE $1.version (TARGET VARCHAR(32) NOT NULL, version VARCHAR(32) NULL);
INSERT INTO $1.version VALUES ('label', '9999');
SQL
  (cd "$QUENDA_TEST_FTP_ROOT/$1" && find . -type f -printf '%P\n' | sort) | while read -r rel; do
    printf 'url = "ftp://127.0.0.1:%s/%s"\noutput = "%s"\n' "$port" "$rel" "$work/out/$rel"
  done >"$work/$1.curl"
}

fresh() { rm -rf "$work/out" && mkdir -p "$work/out"; }

# timed COMMAND...: "wall-seconds peak-kilobytes" of one run, after a sync.
timed() {
  sync
  /usr/bin/time -f '%e %M' -o "$work/time" "$@" >"$work/log" 2>&1 || { echo "failed: $*" >&2; cat "$work/log" >&2; exit 1; }
  cat "$work/time"
}

run_lftp() {
  fresh
  timed lftp -u "$1,$password" -p "$port" \
    -e "set net:max-retries 1; set ftp:passive-mode on; mirror / $work/out; quit" 127.0.0.1
}

run_curl() {
  fresh
  timed curl -sS --ftp-port - --ipv4 --create-dirs --user "$1:$password" -K "$work/$1.curl"
}

run_updater() {
  fresh
  cp "$build/dist/Quenda_autoUpdate" "$work/out/"
  printf '#!/bin/sh\n# QUENDA-FILE-VERSION:1.0.0.1\nexit 0\n' >"$work/out/Quenda" && chmod +x "$work/out/Quenda"
  QT_QPA_PLATFORM=offscreen QUENDA_MESSAGES=stderr QUENDA_UPDATE_HOST=127.0.0.1 QUENDA_DB_PORT="$QUENDA_TEST_DB_PORT" \
    QUENDA_DB_NAME="$1" QUENDA_FTP_PORT="$port" QUENDA_FTP_USER="$1" QUENDA_PASSWORD="$password" \
    timed "$work/out/Quenda_autoUpdate"
  if grep -q '처리 실패' "$work/log"; then echo "the updater reported failures:" >&2; cat "$work/log" >&2; exit 1; fi
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
peak() { sort -n -k2 | tail -1 | awk '{ print $2 }'; }
walls() { awk '{ printf "%s%s", (NR > 1 ? " " : ""), $1 }'; }

# bench ACCOUNT FILES LABEL
bench() {
  local account=$1 files=$2 label=$3 tool got
  declare -A times=()
  for _ in $(seq "$runs"); do
    for tool in updater lftp curl; do
      times[$tool]+="$("run_$tool" "$account")"$'\n'
      got=$(find "$work/out" -type f -path '*/d*/f*.bin' | wc -l)
      [ "$got" -eq "$files" ] || { echo "$tool downloaded $got of $files files" >&2; exit 1; }
    done
  done
  local ours lftp curl
  ours=$(printf '%s' "${times[updater]}" | median)
  lftp=$(printf '%s' "${times[lftp]}" | median)
  curl=$(printf '%s' "${times[curl]}" | median)
  awk -v label="$label" -v o="$ours" -v l="$lftp" -v c="$curl" -v runs="$runs" \
    -v po="$(printf '%s' "${times[updater]}" | peak)" -v pl="$(printf '%s' "${times[lftp]}" | peak)" \
    -v pc="$(printf '%s' "${times[curl]}" | peak)" -v ro="$(printf '%s' "${times[updater]}" | walls)" \
    -v rl="$(printf '%s' "${times[lftp]}" | walls)" -v rc="$(printf '%s' "${times[curl]}" | walls)" 'BEGIN {
    printf "%s (median of %d runs)\n", label, runs
    printf "  Quenda_autoUpdate  %7.2f s  peak %6.1f MB  (runs: %s)\n", o, po / 1024, ro
    printf "  lftp mirror        %7.2f s  peak %6.1f MB  (runs: %s)\n", l, pl / 1024, rl
    printf "  curl, active mode  %7.2f s  peak %6.1f MB  (runs: %s)\n", c, pc / 1024, rc
    printf "  updater / lftp %.2fx (goal at most 1.25x), updater / curl %.2fx, peak memory %s\n", o / l, o / c,
      (po / 1024 < 100 ? "under 100 MB" : "OVER 100 MB")
  }'
}

make_mirror bigfiles 500 $((200 * 1024 * 1024)) 1
make_mirror smallfiles 5000 $((5000 * 4096)) 0
bench bigfiles 500 "500 files, 200 MB"
bench smallfiles 5000 "5,000 files of 4 KB"
