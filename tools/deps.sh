#!/usr/bin/env bash
# Installs the Debian packages Quenda needs that are missing. Usage: tools/deps.sh run|test
set -euo pipefail

run_packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-svg-dev libqt6svg6 libqt6sql6-mysql libgl-dev
  libzint-dev libzip-dev libgumbo-dev libcurl4-openssl-dev
  fonts-nanum qt6-translations-l10n
)
test_packages=(
  libgtest-dev libgmock-dev googletest
  xvfb xauth poppler-utils yaz zbar-tools glabels
  clang libclang-rt-dev
  python3 python3-xlrd python3-openpyxl python3-xlwt
  libreoffice-calc-nogui gnumeric libxlsxwriter-dev
  bc time unzip ccache
  mariadb-server python3-pyftpdlib python3-openssl curl openssl python3-pil
)

packages=("${run_packages[@]}")
[ "${1:-run}" = test ] && packages+=("${test_packages[@]}")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
