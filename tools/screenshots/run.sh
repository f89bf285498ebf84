#!/bin/sh
# Redraws the screenshots in docs/ under a virtual X display: the windows as an operator sees them,
# with the program's theme and Qt's own dialogs in Korean.
set -e
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$here/build}
cmake -S "$here" -B "$build" -DQUENDA_BUILD_SCREENSHOTS=ON >/dev/null
cmake --build "$build" --target quenda-screenshots
cd "$here"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1600x1000x24" "$build/tools/quenda-screenshots" "$here/docs" "$here/assets/templates"
