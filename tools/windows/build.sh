#!/usr/bin/env bash
# Builds the Windows installation of Quenda on Debian: every library it needs cross-compiled with
# MinGW-w64 from Debian's own source packages, then Quenda itself, laid out in build-windows/dist/
# and zipped as build-windows/Quenda-<version>-win64.zip.
#
# Built libraries are kept in ${XDG_CACHE_HOME:-~/.cache}/quenda-windows/, one folder each, named
# by the source version and a digest of the function that builds it: a second run, from any clone,
# builds only Quenda; a changed build step builds that library anew.
#
#   tools/windows/build.sh            everything that is missing, then Quenda and the zip
#   tools/windows/build.sh deps       only the libraries
#   tools/windows/build.sh cached     whether every library is in the cache already (exit status 0),
#                                     else says which is not (1); installs and builds nothing
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
# shellcheck source=tools/windows/common.sh
source "$root/tools/windows/common.sh"

install_packages() {
  local packages=(
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64
    wine wine64 qt6-base-dev qt6-base-dev-tools qt6-tools-dev-tools qt6-translations-l10n
    cmake ninja-build pkg-config dpkg-dev make perl python3 zip unzip googletest librsvg2-bin xvfb xauth
    autoconf automake libtool poppler-utils fonts-nanum
  )
  local missing=() p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  local need_src=0
  grep -rqs '^Types: deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/ || need_src=1
  [ ${#missing[@]} -eq 0 ] && [ $need_src -eq 0 ] && return 0
  local sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  if [ $need_src -eq 1 ]; then
    # Source packages from the mirror this machine already uses for binaries.
    local uri
    uri="$(grep -rhs '^URIs:' /etc/apt/sources.list.d/debian.sources | head -1 | awk '{print $2}')"
    [ -n "$uri" ] || uri="$(awk '$1 == "deb" && $3 ~ /^bookworm$/ {print $2; exit}' /etc/apt/sources.list)"
    [ -n "$uri" ] || uri=http://deb.debian.org/debian
    printf 'Types: deb-src\nURIs: %s\nSuites: bookworm bookworm-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
      "$uri" | "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/quenda-debian-src.sources >/dev/null
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  [ ${#missing[@]} -eq 0 ] || "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
}

# shellcheck source=tools/windows/deps.sh
source "$root/tools/windows/deps.sh"
if [ "${1:-}" = cached ]; then
  deps_cached
  exit
fi
install_packages
build_all_deps
[ "${1:-}" = deps ] && exit 0
# shellcheck source=tools/windows/quenda.sh
source "$root/tools/windows/quenda.sh"
build_quenda
# The setup program beside the zip.
# shellcheck source=tools/windows/installer.sh
source "$root/tools/windows/installer.sh"
build_installer
