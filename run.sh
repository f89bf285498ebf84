#!/usr/bin/env bash
# Installs what is missing, builds Quenda and starts it the way a user does: through the updater,
# from the installation folder build/dist.
set -euo pipefail
cd "$(dirname "$0")"
tools/deps.sh run
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUENDA_BUILD_TESTS=OFF >/dev/null
cmake --build build
dist="$PWD/build/dist"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: Quenda is built in $dist but needs a desktop to show its window."
  echo "Headless work: $dist/quenda-batch --help"
  exit 0
fi
cd "$dist"
exec ./Quenda
