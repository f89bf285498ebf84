#!/usr/bin/env bash
# The setup program of the Windows installation, made with NSIS (Debian's makensis) from
# build-windows/dist/: build-windows/Quenda-<version>-setup.exe beside the zip. Sourced by build.sh,
# which calls build_installer after the zip; or run alone after a build:
#   tools/windows/installer.sh                          the setup of build-windows/dist
#   tools/windows/installer.sh DIST VERSION OUTFILE     the setup of another folder, numbered VERSION
# The script of the setup is tools/windows/installer.nsi; what it installs and uninstalls, file by
# file, is listed here from the folder, so that the uninstaller takes away only those files.

installer_here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
installer_root="$(cd "$installer_here/../.." && pwd)"

# installer_tools: makensis, icotool and rsvg-convert, installed with apt-get when missing.
installer_tools() {
  local packages=(nsis icoutils librsvg2-bin) missing=() p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  echo "Installing: ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
}

# nsis_string TEXT: TEXT inside an NSIS string in double quotes.
nsis_string() {
  local s="${1//\$/\$\$}"
  s="${s//\"/\$\\\"}"
  printf '%s' "$s"
}

# installer_user_file NAME: whether the installation's file NAME (relative, with /) is one the user
# may change in place: Quenda.ini and the label templates, which the label window saves where they
# are. These are kept on an upgrade and an uninstall when changed.
installer_user_file() {
  case "$1" in
    Quenda.ini | *.eti) [[ "$1" != */* ]] ;;
    *) return 1 ;;
  esac
}

# installer_lists DIST DIR: writes DIR/files.nsh, unfiles.nsh, userfiles.nsh and unuserfiles.nsh
# for the files of DIST (debug symbols left out, as in the zip).
# shellcheck disable=SC2016 # NSIS variables, written as they are
installer_lists() {
  local dist="$1" dir="$2" rel folder last="-" win
  : >"$dir/files.nsh"
  : >"$dir/userfiles.nsh"
  : >"$dir/unuserfiles.nsh"
  local deletes=()
  while IFS= read -r -d '' rel; do
    rel="${rel#./}"
    case "$rel" in *.pdb) continue ;; esac
    win="${rel//\//\\}"
    if installer_user_file "$rel"; then
      printf '!insertmacro INSTALL_USER_FILE "%s" "%s"\n' "$(nsis_string "$win")" "$(nsis_string "$dist/$rel")" >>"$dir/userfiles.nsh"
      printf '!insertmacro REMOVE_USER_FILE "%s" "%s"\n' "$(nsis_string "$win")" "$(nsis_string "$dist/$rel")" >>"$dir/unuserfiles.nsh"
      continue
    fi
    folder="$(dirname "$rel")"
    if [ "$folder" != "$last" ]; then
      if [ "$folder" = . ]; then
        echo 'SetOutPath "$INSTDIR"' >>"$dir/files.nsh"
      else
        printf 'SetOutPath "$INSTDIR\\%s"\n' "$(nsis_string "${folder//\//\\}")" >>"$dir/files.nsh"
      fi
      last="$folder"
    fi
    printf 'File "%s"\n' "$(nsis_string "$dist/$rel")" >>"$dir/files.nsh"
    deletes+=("$win")
  done < <(cd "$dist" && find . -type f -print0 | LC_ALL=C sort -z)
  {
    for rel in "${deletes[@]}"; do
      printf 'Delete "$INSTDIR\\%s"\n' "$(nsis_string "$rel")"
    done
    # Folders deepest first; RMDir leaves one that still holds anything.
    while IFS= read -r folder; do
      printf 'RMDir "$INSTDIR\\%s"\n' "$(nsis_string "${folder//\//\\}")"
    done < <(cd "$dist" && find . -mindepth 1 -type d | sed 's|^\./||' | awk -F/ '{print NF "\t" $0}' | sort -t$'\t' -k1,1nr -k2 | cut -f2-)
  } >"$dir/unfiles.nsh"
  [ ${#deletes[@]} -gt 0 ]
}

# installer_icon ICO: the program's icon (assets/icons/quenda.svg) as a Windows icon, 16 to 256
# pixels.
installer_icon() {
  local ico="$1" dir size pngs=()
  dir="$(dirname "$ico")/icon"
  mkdir -p "$dir"
  for size in 16 24 32 48 64 128; do
    rsvg-convert -w "$size" -h "$size" "$installer_root/assets/icons/quenda.svg" -o "$dir/$size.png" || return 1
    pngs+=("$dir/$size.png")
  done
  rsvg-convert -w 256 -h 256 "$installer_root/assets/icons/quenda.svg" -o "$dir/256.png" || return 1
  icotool -c -o "$ico" "${pngs[@]}" --raw="$dir/256.png"
}

# build_installer [DIST [VERSION [OUTFILE]]]: the setup of DIST (build-windows/dist), numbered
# VERSION (the project's), written to OUTFILE (build-windows/Quenda-VERSION-setup.exe).
# QUENDA_SETUP_PUBLISHER names the publisher in the list of installed programs (default Quenda);
# QUENDA_SETUP_UNCOMPRESSED=1 makes a setup that is quicker to make and larger, for tests.
build_installer() {
  local dist="${1:-$installer_root/build-windows/dist}" version="${2:-}" out="${3:-}"
  [ -n "$version" ] || version="$(awk '/^project\(Quenda VERSION/ {print $3}' "$installer_root/CMakeLists.txt")"
  [ -n "$out" ] || out="$installer_root/build-windows/Quenda-$version-setup.exe"
  if [[ ! "$version" =~ ^[0-9]+\.[0-9]+\.[0-9]+\.[0-9]+$ ]]; then
    echo "setup: the version must be x.y.z.w, not \"$version\"" >&2
    return 1
  fi
  local f
  for f in Quenda.exe Quenda_autoUpdate.exe Quenda.ini; do
    [ -f "$dist/$f" ] || { echo "setup: $dist has no $f: run tools/windows/build.sh first" >&2; return 1; }
  done
  installer_tools || { echo "setup: NSIS could not be installed" >&2; return 1; }
  dist="$(cd "$dist" && pwd)"
  mkdir -p "$(dirname "$out")"
  out="$(cd "$(dirname "$out")" && pwd)/$(basename "$out")"
  local work
  work="$(mktemp -d "${TMPDIR:-/tmp}/quenda-setup.XXXXXX")"
  if ! installer_lists "$dist" "$work"; then
    echo "setup: no files in $dist" >&2
    rm -rf "$work"
    return 1
  fi
  if ! installer_icon "$work/quenda.ico"; then
    echo "setup: the icon could not be made from assets/icons/quenda.svg" >&2
    rm -rf "$work"
    return 1
  fi
  local kb
  kb="$(find "$dist" -type f ! -name '*.pdb' -printf '%s\n' | awk '{ s += $1 } END { printf "%d", (s + 1023) / 1024 }')"
  rm -f "$out"
  if ! makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DDIST="$dist" -DGENERATED="$work" \
    -DINSTALLED_KB="$kb" -DOUTFILE="$out" ${QUENDA_SETUP_PUBLISHER:+-DPUBLISHER="$QUENDA_SETUP_PUBLISHER"} \
    ${QUENDA_SETUP_UNCOMPRESSED:+-DUNCOMPRESSED} \
    "$installer_here/installer.nsi" >"$work/makensis.log" 2>&1 || [ ! -f "$out" ]; then
    tail -30 "$work/makensis.log" >&2
    echo "setup: makensis failed (log above)" >&2
    rm -rf "$work"
    return 1
  fi
  rm -rf "$work"
  echo "Quenda: $out"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  build_installer "$@"
fi
