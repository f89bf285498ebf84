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
  for kind in front back; do
    pdf="$PWD/build/example-${kind}Label.pdf"
    "$dist/quenda-batch" labels --template "$dist/${kind}Label.eti" --marc examples/delivery_cp949.mrc \
      --institution "한빛초등학교 도서관" --pdf "$pdf" >/dev/null 2>&1 \
      && echo "Example labels (${kind}Label.eti, examples/delivery_cp949.mrc): $pdf"
  done
  pdf="$PWD/build/example-slips.pdf"
  "$dist/quenda-batch" slip --sheet examples/slip_delivery.xlsx --fields 간지번호,도서명,ISBN --all \
    --pdf "$pdf" >/dev/null 2>&1 \
    && echo "Example slips (examples/slip_delivery.xlsx, one page a book): $pdf"
  exit 0
fi
cd "$dist"
exec ./Quenda
