#!/usr/bin/env bash
# The updater's download benchmark: a mirror of FILES files totalling MB megabytes on the local FTP
# server (tools/services.sh), downloaded by the real Quenda_autoUpdate (offscreen, unattended), against
# curl fetching the same files in one run over one connection. Each runs RUNS times in turn into a
# fresh folder; the best wall time counts. Goals: the updater reaches at least 80% of curl's rate,
# with a peak memory (maximum resident set) under 100 MB.
#   bench/updater_bench.sh [FILES] [MB] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
files="${1:-500}"
mb="${2:-200}"
runs="${3:-3}"
build="${QUENDA_BENCH_BUILD:-build-bench}"
password="${QUENDA_PASSWORD:-Hqvbtmra6142}"

# An existing build folder (QUENDA_BENCH_BUILD=build) is used as it is configured.
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUENDA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target Quenda_autoUpdate -j 2 >/dev/null

# shellcheck source=tools/services.sh
source tools/services.sh
services_start
work=$(mktemp -d "${TMPDIR:-/tmp}/quenda-updater-bench.XXXXXX")
trap 'services_stop; rm -rf "$work"' EXIT
[ -n "${QUENDA_TEST_FTP_PORT:-}" ] && [ -n "${QUENDA_TEST_DB_PORT:-}" ] || { echo "the local services did not start"; exit 1; }

# The mirror: FILES files in folders of 50, sizes spread around the mean, MB megabytes in all.
mirror="$QUENDA_TEST_FTP_ROOT/bench"
/usr/bin/python3 - "$mirror" "$files" "$mb" <<'PY'
import os, random, sys
root, files, mb = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
random.seed(1)
total = mb * 1024 * 1024
weights = [random.uniform(0.2, 1.8) for _ in range(files)]
scale = total / sum(weights)
sizes = [int(w * scale) for w in weights]
sizes[-1] += total - sum(sizes)
for i, size in enumerate(sizes):
    folder = os.path.join(root, 'd%02d' % (i // 50))
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, 'f%04d.bin' % i), 'wb') as f:
        f.write(os.urandom(size))
PY
mariadb --no-defaults -h 127.0.0.1 -P "$QUENDA_TEST_DB_PORT" -u "${QUENDA_DB_USER:-quenda}" -p"$password" <<SQL
CREATE DATABASE bench;
CREATE TABLE bench.version (TARGET VARCHAR(32) NOT NULL, version VARCHAR(32) NULL);
INSERT INTO bench.version VALUES ('label', '9999');
SQL

# curl: every file in one run over one connection, passive mode like the updater. (Against
# pyftpdlib the curl tool waits up to a second after some transfers; its parallel mode with one
# transfer at a time was slower still on the machines this was tried on.)
config="$work/curl.cfg"
(cd "$mirror" && find . -type f -printf '%P\n' | sort) | while read -r rel; do
  printf 'url = "ftp://127.0.0.1:%s/%s"\noutput = "%s"\n' "$QUENDA_TEST_FTP_PORT" "$rel" "$work/curl/$rel"
done >"$config"

run_curl() {
  rm -rf "$work/curl"
  /usr/bin/time -f '%e %M' -o "$work/time" curl -sS --ftp-pasv --ipv4 --create-dirs --user "bench:$password" -K "$config"
  cat "$work/time"
}

run_updater() {
  local inst="$work/inst"
  rm -rf "$inst" && mkdir -p "$inst"
  cp "$build/dist/Quenda_autoUpdate" "$inst/"
  printf '#!/bin/sh\n# QUENDA-FILE-VERSION:1.0.0.1\nexit 0\n' >"$inst/Quenda" && chmod +x "$inst/Quenda"
  QT_QPA_PLATFORM=offscreen QUENDA_MESSAGES=stderr QUENDA_UPDATE_HOST=127.0.0.1 \
    QUENDA_DB_PORT="$QUENDA_TEST_DB_PORT" QUENDA_DB_NAME=bench QUENDA_FTP_PORT="$QUENDA_TEST_FTP_PORT" \
    QUENDA_FTP_USER=bench QUENDA_PASSWORD="$password" \
    /usr/bin/time -f '%e %M' -o "$work/time" "$inst/Quenda_autoUpdate" 2>"$work/messages"
  if grep -q '처리 실패' "$work/messages"; then echo "the updater reported failures:" >&2; cat "$work/messages" >&2; exit 1; fi
  cat "$work/time"
}

curlRuns="" ourRuns=""
for _ in $(seq "$runs"); do
  curlRuns+="$(run_curl)"$'\n'
  ourRuns+="$(run_updater)"$'\n'
done
downloaded=$(find "$work/inst" -type f -path '*/d*/f*.bin' | wc -l)
[ "$downloaded" -eq "$files" ] || { echo "the updater downloaded $downloaded of $files files"; exit 1; }

best() { printf '%s' "$1" | sort -n -k1 | head -1; }
read -r curlWall _ <<<"$(best "$curlRuns")"
read -r ourWall _ <<<"$(best "$ourRuns")"
ourPeak=$(printf '%s' "$ourRuns" | sort -n -k2 | tail -1 | awk '{ print $2 }')
awk -v f="$files" -v mb="$mb" -v c="$curlWall" -v o="$ourWall" -v peak="$ourPeak" 'BEGIN {
  printf "mirror: %d files, %d MB\n", f, mb
  printf "curl:    %.2f s  %.1f MB/s\n", c, mb / c
  printf "updater: %.2f s  %.1f MB/s  peak memory %.1f MB\n", o, mb / o, peak / 1024
  ratio = c / o
  printf "rate ratio (updater / curl): %.2f (goal at least 0.80); memory goal under 100 MB: %s\n", ratio, (peak / 1024 < 100 ? "met" : "missed")
}'
