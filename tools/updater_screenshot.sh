#!/usr/bin/env bash
# Takes docs/updater-window.png: the updater window during a download, under Xvfb, against the local
# services with an FTP server slowed down so the bars stand half-way.
#   tools/updater_screenshot.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
password="${QUENDA_PASSWORD:-Hqvbtmra6142}"
# shellcheck source=tools/services.sh
source tools/services.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/quenda-shot.XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  services_stop
  rm -rf "$work"
}
# Set before the services start, so an interrupted start leaves no server running.
trap 'exit 130' INT
trap 'exit 143' TERM
trap cleanup EXIT
services_start

home="$QUENDA_TEST_FTP_ROOT/shot"
mkdir -p "$home/data" "$home/templates"
head -c 3000000 /dev/urandom >"$home/Quenda"
head -c 800000 /dev/urandom >"$home/Quenda_autoUpdate"
head -c 400000 /dev/urandom >"$home/data/list.txt"
head -c 200000 /dev/urandom >"$home/templates/frontLabel.eti"
port=$(_services_free_port)
/usr/bin/python3 tools/ftpserver.py "$QUENDA_TEST_FTP_ROOT" "$port" "$password" --throttle 300000 >"$work/ftp.log" 2>&1 &
pids+=($!)
_services_wait_port "$port" 20
mariadb --no-defaults -h 127.0.0.1 -P "$QUENDA_TEST_DB_PORT" -u "${QUENDA_DB_USER:-quenda}" -p"$password" \
  -e "CREATE DATABASE shot; CREATE TABLE shot.version (TARGET VARCHAR(32), version VARCHAR(32)); INSERT INTO shot.version VALUES ('label', '9999');"

display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
sleep 1
mkdir -p "$work/inst"
cp "$build/dist/Quenda_autoUpdate" "$work/inst/"
printf '#!/bin/sh\n# QUENDA-FILE-VERSION:1.0.0.1\nexit 0\n' >"$work/inst/Quenda" && chmod +x "$work/inst/Quenda"
DISPLAY="$display" QT_QPA_PLATFORM=xcb QUENDA_MESSAGES=stderr QUENDA_UPDATE_HOST=127.0.0.1 \
  QUENDA_DB_PORT="$QUENDA_TEST_DB_PORT" QUENDA_DB_NAME=shot QUENDA_FTP_PORT="$port" QUENDA_FTP_USER=shot \
  "$work/inst/Quenda_autoUpdate" 2>"$work/messages" &
pids+=($!)
sleep "${QUENDA_SHOT_DELAY:-5}"
/usr/bin/python3 - "$display" docs/updater-window.png <<'PY'
import sys
from PIL import ImageGrab
shot = ImageGrab.grab(xdisplay=sys.argv[1])
box = shot.getbbox()
# The window sits centred on a black screen: crop to it.
shot.crop(box).save(sys.argv[2])
PY
cat "$work/messages" >&2
kill -0 "${pids[-1]}" 2>/dev/null || echo "the updater had already ended" >&2
echo "docs/updater-window.png written"
