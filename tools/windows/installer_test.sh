#!/usr/bin/env bash
# shellcheck disable=SC2016 # the scripts of bash -c are in single quotes
# Tests the setup program of the Windows installation under Wine, in a Wine prefix of its own
# (build-windows/wine-installer), on the installation folder of the Windows build:
#   1. a silent install into a folder whose name holds Korean letters and a blank: the files, the
#      shortcuts, the entry in the list of installed programs; quenda-batch.exe from there prints
#      what the zip's copy prints;
#   2. setup and uninstall refused while Quenda.exe or Quenda_autoUpdate.exe runs: a non-zero exit
#      status and nothing changed;
#   3. a silent uninstall: program files, shortcuts and entry gone, what the user made kept;
#   4. an upgrade from a setup of a lower version over an edited Quenda.ini.
#   tools/windows/installer_test.sh               after tools/windows/build.sh
#   tools/windows/installer_test.sh screenshot    draws docs/windows-setup.png, the setup's first page
# QUENDA_WINDOWS_DIST names another installation folder to pack (build-windows/dist by default),
# read only; QUENDA_WINDOWS_ZIP the zip to compare with (Quenda-<version>-win64.zip beside it).
# Prints "ok"/"FAIL" lines and "N passed, N failed"; fails when anything failed.
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
# shellcheck source=tools/windows/installer.sh
source "$here/installer.sh"

dist="${QUENDA_WINDOWS_DIST:-$root/build-windows/dist}"
[ -f "$dist/Quenda.exe" ] || { echo "no Windows build at $dist: run tools/windows/build.sh first" >&2; exit 1; }
dist="$(cd "$dist" && pwd)"
version="$(awk '/^project\(Quenda VERSION/ {print $3}' "$root/CMakeLists.txt")"
zip="${QUENDA_WINDOWS_ZIP:-$(dirname "$dist")/Quenda-$version-win64.zip}"
work="$root/build-windows/installer-test"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quenda'
product="도서 정리 Quenda"

passed=0
failed=0
failures=()
pass() { passed=$((passed + 1)); echo "ok    $1"; }
fail() { failed=$((failed + 1)); failures+=("$1"); echo "FAIL  $1"; }
# check LABEL COMMAND...: pass when the command succeeds.
check() { local label="$1"; shift; if "$@"; then pass "$label"; else fail "$label"; fi; }

# --- Wine ------------------------------------------------------------------------------------------
# A prefix of its own, with Korean faces; its user folders are real folders, not Wine's links to the
# Linux home folder, so that shortcuts stay inside the prefix; winemenubuilder off, so that no Linux
# menu entries are made from them.
export WINEPREFIX="$root/build-windows/wine-installer" WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Programs are started by their paths; nothing from a caller's search path stands in for them.
unset WINEPATH
setup_prefix() {
  if [ ! -f "$WINEPREFIX/.quenda-ready" ]; then
    echo "Making the Wine prefix $WINEPREFIX" >&2
    wineboot -i >/dev/null 2>&1
    wineserver -w
    local link
    for link in "$WINEPREFIX"/drive_c/users/*/*; do
      [ -L "$link" ] && rm "$link" && mkdir "$link"
    done
    mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
    cp /usr/share/fonts/truetype/nanum/NanumGothic*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
    # The setup's dialogs ask for 굴림, Korean Windows' dialog face, and the title bar's face has no
    # Hangul: Nanum Gothic stands in for both.
    local face
    for face in 굴림 Gulim; do
      wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' /v "$face" /d NanumGothic /f >/dev/null 2>&1
    done
    for face in Tahoma "Microsoft Sans Serif" "MS Shell Dlg" "MS Shell Dlg 2"; do
      wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' /v "$face" \
        /t REG_MULTI_SZ /d 'NanumGothic.ttf,NanumGothic' /f >/dev/null 2>&1
    done
    wineserver -w
    touch "$WINEPREFIX/.quenda-ready"
  fi
}
# unix_of WINDOWS-PATH
unix_of() { winepath -u "$1" 2>/dev/null; }
# win_of UNIX-PATH
win_of() { winepath -w "$1" 2>/dev/null; }
# shell_folder NAME: a folder of Windows' "Shell Folders" (Desktop, Programs, AppData, Local AppData).
shell_folder() {
  wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders' /v "$1" 2>/dev/null |
    tr -d '\r' | awk -v n="$1" '$0 ~ "^ *" n " +REG_SZ" { sub("^ *" n " +REG_SZ +", ""); print }'
}

# run_setup EXE ARGS...: runs a setup, or an uninstaller with _?=, and waits for it; the exit status
# is the program's. An NSIS program takes /D= (and _?=) only as the last argument, unquoted, so a
# folder is passed in words that Wine joins with blanks.
run_setup() {
  local exe="$1"
  local -
  set -f
  shift
  # shellcheck disable=SC2068
  wine "$exe" $@ >/dev/null 2>&1
}
# run_uninstaller EXE ARGS...: an uninstaller as a user starts it: it copies itself into the
# temporary folder, starts the copy and ends at once; the copy is waited for with Wine's own
# processes (nothing else runs in this prefix then).
run_uninstaller() {
  local status
  run_setup "$@"
  status=$?
  wineserver -w
  return $status
}

# reg_value NAME: the value NAME of the setup's entry in the list of installed programs, as text
# (a DWORD in decimal); fails when the entry is missing.
reg_value() {
  local file="$work/entry.reg"
  rm -f "$file"
  wine reg export "$uninstall_key" "$(win_of "$file")" /y >/dev/null 2>&1 || return 1
  iconv -f UTF-16 -t UTF-8 "$file" | tr -d '\r' | awk -v n="\"$1\"" '
    index($0, n "=") == 1 {
      v = substr($0, length(n) + 2)
      if (v ~ /^dword:/) { printf "%d\n", strtonum("0x" substr(v, 7)); exit }
      sub(/^"/, "", v); sub(/"$/, "", v)
      gsub(/\\\\/, "\001", v); gsub(/\\"/, "\"", v); gsub(/\001/, "\\", v); print v; exit
    }'
}
entry_exists() { wine reg query "$uninstall_key" >/dev/null 2>&1; }
no_entry() { ! entry_exists; }

# snapshot DIR: every file under DIR with its digest, the setup's entry and the shortcuts: what a
# refused setup or uninstall must leave as it was.
snapshot() {
  (cd "$1" && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum)
  wine reg query "$uninstall_key" 2>/dev/null | tr -d '\r'
  sha256sum "$start_menu_lnk" "$desktop_lnk" 2>/dev/null
}

# program_files: the files of the installation that are the program's own (not the user's to edit),
# relative, one a line.
program_files() {
  (cd "$dist" && find . -type f ! -name '*.pdb' | sed 's|^\./||' | LC_ALL=C sort) | while IFS= read -r f; do
    installer_user_file "$f" || echo "$f"
  done
}

# same_program_files DIR: every program file of the dist is in DIR with the same bytes.
same_program_files() {
  local f bad=0
  while IFS= read -r f; do
    cmp -s "$dist/$f" "$1/$f" || { echo "      differs or missing: $f"; bad=1; }
  done < <(program_files)
  return $bad
}
# no_program_files DIR: none of the program files, the icon or the uninstaller is left in DIR.
no_program_files() {
  local f bad=0
  while IFS= read -r f; do
    [ -e "$1/$f" ] && { echo "      left behind: $f"; bad=1; }
  done < <(program_files; echo Quenda.ico; echo uninstall.exe)
  return $bad
}

# The stand-in for a running Quenda: holds a file mapping of the name given ("-" for none), as
# Quenda.exe's instance guard does, says it is ready by making a file, and ends when a second file
# appears (or after two minutes).
holder_source='#include <windows.h>
int wmain(int argc, wchar_t **argv)
{
    if (argc < 4)
        return 2;
    HANDLE mapping = NULL;
    if (lstrcmpW(argv[1], L"-") != 0) {
        mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, 4, argv[1]);
        if (!mapping)
            return 1;
    }
    HANDLE ready = CreateFileW(argv[2], GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (ready == INVALID_HANDLE_VALUE)
        return 1;
    CloseHandle(ready);
    for (int i = 0; i < 1200 && GetFileAttributesW(argv[3]) == INVALID_FILE_ATTRIBUTES; ++i)
        Sleep(100);
    if (mapping)
        CloseHandle(mapping);
    return 0;
}'
holder_pid=""
# hold EXE NAME: starts EXE (a copy of the stand-in) holding the mapping NAME, and waits until ready.
hold() {
  rm -f "$work/ready" "$work/stop"
  wine "$1" "$2" "$(win_of "$work")\\ready" "$(win_of "$work")\\stop" >/dev/null 2>&1 &
  holder_pid=$!
  for _ in $(seq 600); do [ -f "$work/ready" ] && return 0; sleep 0.1; done
  echo "      the stand-in for a running Quenda did not start" >&2
  return 1
}
release() {
  touch "$work/stop"
  [ -n "$holder_pid" ] && wait "$holder_pid" 2>/dev/null
  holder_pid=""
  wineserver -w
}
cleanup() {
  [ -n "$holder_pid" ] && { touch "$work/stop"; wait "$holder_pid" 2>/dev/null; }
  wineserver -k 2>/dev/null
}
trap cleanup EXIT

# older_version VERSION: a lower version: the last part that is not 0 less by one, those after it
# 9999 (1.0.0.2 gives 1.0.0.1, 1.2.0.0 gives 1.1.9999.9999).
older_version() {
  awk -F. '{ for (i = NF; i > 0 && $i == 0; i--); if (i == 0) exit 1
    $i--; for (j = i + 1; j <= NF; j++) $j = 9999; OFS = "."; $1 = $1; print }' <<<"$1"
}

# Removes what an earlier run of these tests left in the prefix: the installations, the entry, the
# shortcuts, the user's configuration folder.
reset_prefix() {
  local dir
  for dir in "$default_dir" "$korean_dir" "$appdata/Quenda"; do rm -rf "$dir"; done
  rm -f "$start_menu_lnk" "$desktop_lnk"
  wine reg delete "$uninstall_key" /f >/dev/null 2>&1
  return 0
}

# --- The screenshot -----------------------------------------------------------------------------
if [ "${1:-}" = screenshot ]; then
  set -e
  command -v import >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq imagemagick >/dev/null
  mkdir -p "$work"
  setup_prefix
  setup="$work/Quenda-$version-setup.exe"
  QUENDA_SETUP_UNCOMPRESSED=1 build_installer "$dist" "$version" "$setup" >/dev/null
  shot="$work/screen.png"
  # In a Wine desktop of its own, which draws the window's title bar as Windows does; then cut to
  # the window: the part of the picture that is not the desktop's background.
  xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
    wine explorer /desktop=setup,900x600 "$1" >/dev/null 2>&1 &
    sleep 25
    import -window root "$2"
    wineserver -k' _ "$setup" "$shot"
  convert "$shot" -trim +repage -trim +repage "$root/docs/windows-setup.png"
  echo "docs/windows-setup.png"
  exit 0
fi

# --- Set-up ---------------------------------------------------------------------------------------
mkdir -p "$work"
setup_prefix
appdata="$(unix_of "$(shell_folder AppData)")"
default_dir="$(unix_of "$(shell_folder 'Local AppData')")/Programs/Quenda"
start_menu_lnk="$(unix_of "$(shell_folder Programs)")/$product.lnk"
desktop_lnk="$(unix_of "$(shell_folder Desktop)")/$product.lnk"
korean_dir="$WINEPREFIX/drive_c/설치 시험/$product"
korean_win='C:\설치 시험\도서 정리 Quenda'
if [ -z "$appdata" ] || [ -z "${default_dir%/Programs/Quenda}" ]; then
  echo "the Wine prefix has no user folders: remove $WINEPREFIX and run again" >&2
  exit 1
fi
reset_prefix

old_version="$(older_version "$version")" || { echo "no version below $version" >&2; exit 1; }
# The setup that tools/windows/build.sh made, when it is there and not older than the folder;
# else one made here.
new_setup="$(dirname "$dist")/Quenda-$version-setup.exe"
if [ ! -f "$new_setup" ] || [ -n "$(find "$dist" -newer "$new_setup" -print -quit)" ]; then
  new_setup="$work/Quenda-$version-setup.exe"
fi
old_setup="$work/Quenda-$old_version-setup.exe"
echo "Testing $new_setup, and the setup of $old_version made from $dist"
# The older version: the same folder with different program files, a file and a folder that the
# newer one no longer ships, other default settings and templates.
old_dist="$work/old-dist"
rm -rf "$old_dist"
cp -a "$dist" "$old_dist"
chmod -R u+w "$old_dist"
for f in Quenda.exe quenda-batch.exe Quenda_autoUpdate.exe; do printf '\nold build %s\n' "$old_version" >>"$old_dist/$f"; done
echo "a DLL of the older version" >"$old_dist/old-only.dll"
mkdir -p "$old_dist/oldplugins"
echo "a plugin of the older version" >"$old_dist/oldplugins/old-plugin.dll"
printf '; the older default\n' >>"$old_dist/Quenda.ini"
printf '\n' >>"$old_dist/backLabel.eti"
export QUENDA_SETUP_UNCOMPRESSED=1
if [ "$new_setup" = "$work/Quenda-$version-setup.exe" ]; then
  build_installer "$dist" "$version" "$new_setup" >/dev/null || { echo "the setup of $version could not be made" >&2; exit 1; }
fi
build_installer "$old_dist" "$old_version" "$old_setup" >/dev/null || { echo "the setup of $old_version could not be made" >&2; exit 1; }
holder="$work/quenda-holder.exe"
if [ ! -f "$holder" ]; then
  echo "$holder_source" >"$work/holder.c"
  x86_64-w64-mingw32-gcc-posix -municode -O2 -o "$holder" "$work/holder.c" || { echo "the stand-in for Quenda could not be built" >&2; exit 1; }
fi

# --- 1. Silent install into a folder with Korean letters and a blank -----------------------------
run_setup "$new_setup" /S "/D=$korean_win"
check "silent install into \"$korean_win\": exit status 0" [ $? -eq 0 ]
check "every program file installed as built" same_program_files "$korean_dir"
check "Quenda.ini and the label templates installed" bash -c 'cd "$1" && cmp -s "$2/Quenda.ini" Quenda.ini && for t in "$2"/*.eti; do cmp -s "$t" "$(basename "$t")" || exit 1; done' _ "$korean_dir" "$dist"
check "the uninstaller installed" [ -f "$korean_dir/uninstall.exe" ]
# A shortcut to Quenda.exe that starts in the installation folder: the link holds the program's
# name and the folder in UTF-16 (Wine's links keep the full target path only in the code page).
lnk_target() {
  [ -f "$1" ] && /usr/bin/python3 -c 'import sys
data = open(sys.argv[1], "rb").read()
sys.exit(0 if all(s.encode("utf-16-le") in data for s in sys.argv[2:]) else 1)' "$1" "Quenda.exe" "$korean_win"
}
check "Start-menu shortcut \"$product\" to Quenda.exe" lnk_target "$start_menu_lnk"
check "desktop shortcut \"$product\" to Quenda.exe" lnk_target "$desktop_lnk"
while IFS='|' read -r name want; do
  got="$(reg_value "$name")"
  check "entry in the installed programs: $name = $want" [ "$got" == "$want" ]
done <<EOF
DisplayName|$product
DisplayVersion|$version
Publisher|Quenda
InstallLocation|$korean_win
DisplayIcon|$korean_win\\Quenda.ico
UninstallString|"$korean_win\\uninstall.exe"
QuietUninstallString|"$korean_win\\uninstall.exe" /S
EOF
size="$(reg_value EstimatedSize)"
want_kb="$(find "$dist" -type f ! -name '*.pdb' -printf '%s\n' | awk '{ s += $1 } END { printf "%d", (s + 1023) / 1024 }')"
check "entry in the installed programs: EstimatedSize = $want_kb KB" [ "$size" == "$want_kb" ]
if head -c2 "$dist/quenda-batch.exe" | grep -q MZ && [ -f "$zip" ]; then
  unzipped="$work/unzipped"
  rm -rf "$unzipped"
  mkdir -p "$unzipped"
  unzip -q "$zip" -d "$unzipped"
  mrc="$(win_of "$root/examples/delivery_cp949.mrc")"
  # Offscreen, as tools/windows/test.sh runs it: no display is needed.
  export QT_QPA_PLATFORM=offscreen
  want="$(cd "$unzipped" && wine "$unzipped/quenda-batch.exe" worklist "$mrc" 2>&1 | tr -d '\r')"
  got="$(cd "$korean_dir" && wine "$korean_dir/quenda-batch.exe" worklist "$mrc" 2>&1 | tr -d '\r')"
  if [ -n "$want" ] && [ "$want" == "$got" ]; then
    pass "quenda-batch.exe worklist from the installed folder prints what the zip's copy prints"
  else
    fail "quenda-batch.exe worklist from the installed folder"
    diff <(echo "$want") <(echo "$got") | head -10
  fi
else
  echo "      not a real Windows build or no zip ($zip): quenda-batch.exe not run"
fi

# --- 2. Refused while Quenda runs ----------------------------------------------------------------
# Each case: what runs (the stand-in copied where, holding which mapping), then the program asked to
# touch the installation. The installation, entry and shortcuts must stay exactly as they were.
while IFS='|' read -r label where mapping program; do
  case "$where" in
    elsewhere) exe="$work/running/Quenda.exe" ;; # Quenda.exe, known by its instance guard
    installed) exe="$korean_dir/$program" ;;     # a program of the installation, by its running file
  esac
  saved=""
  if [ "$where" = installed ]; then
    saved="$work/saved-$program"
    cp "$exe" "$saved"
  fi
  mkdir -p "$(dirname "$exe")"
  cp "$holder" "$exe"
  before="$(snapshot "$korean_dir")"
  if hold "$exe" "$mapping"; then
    case "$label" in
      setup*) run_setup "$new_setup" /S "/D=$korean_win" ;;
      uninstall*) run_setup "$korean_dir/uninstall.exe" /S "_?=$korean_win" ;;
    esac
    status=$?
    after="$(snapshot "$korean_dir")"
    check "$label: refused, exit status $status" [ $status -ne 0 ]
    if [ "$before" == "$after" ]; then pass "$label: nothing changed"; else
      fail "$label: nothing changed"
      diff <(echo "$before") <(echo "$after") | head -10
    fi
  else
    fail "$label: the stand-in did not start"
  fi
  release
  [ -n "$saved" ] && cp "$saved" "$exe"
done <<'EOF'
setup while Quenda.exe runs (its instance guard)|elsewhere|Quenda.exe|
setup while Quenda_autoUpdate.exe runs from the folder|installed|-|Quenda_autoUpdate.exe
setup while Quenda.exe runs from the folder before its guard|installed|-|Quenda.exe
setup while quenda-batch.exe runs from the folder|installed|-|quenda-batch.exe
uninstall while Quenda.exe runs (its instance guard)|elsewhere|Quenda.exe|
EOF
check "after the refusals the installation is as installed" same_program_files "$korean_dir"

# A file that cannot be written (a folder stands where the last one goes): the setup fails with a
# non-zero exit status and registers nothing.
blocked_dir="$WINEPREFIX/drive_c/설치 시험/쓸 수 없는 폴더"
rm -rf "$blocked_dir"
mkdir -p "$blocked_dir/$(program_files | tail -1)"
run_setup "$new_setup" /S '/D=C:\설치 시험\쓸 수 없는 폴더'
check "setup that cannot write a file: exit status $? (not 0)" [ $? -ne 0 ]
check "setup that cannot write a file: the entry still names \"$korean_win\"" [ "$(reg_value InstallLocation)" == "$korean_win" ]
rm -rf "$blocked_dir"

# --- 3. Silent uninstall -------------------------------------------------------------------------
# What the user made: a changed template, a template of their own, their configuration folder.
printf '\n<!-- 사용자가 고친 양식 -->\n' >>"$korean_dir/frontLabel.eti"
cp "$korean_dir/frontLabel.eti" "$work/user-front.eti"
echo "내 양식" >"$korean_dir/내 라벨.eti"
mkdir -p "$appdata/Quenda"
printf '[RecentFolders]\nmarc=C:/납품\n' >"$appdata/Quenda/folders.ini"
cp "$appdata/Quenda/folders.ini" "$work/folders.ini"
run_uninstaller "$korean_dir/uninstall.exe" /S
check "silent uninstall: exit status 0" [ $? -eq 0 ]
check "program files, icon and uninstaller removed" no_program_files "$korean_dir"
check "unchanged Quenda.ini and backLabel.eti removed" bash -c '[ ! -e "$1/Quenda.ini" ] && [ ! -e "$1/backLabel.eti" ]' _ "$korean_dir"
check "Start-menu shortcut removed" [ ! -e "$start_menu_lnk" ]
check "desktop shortcut removed" [ ! -e "$desktop_lnk" ]
check "entry in the installed programs removed" no_entry
check "the changed template kept" cmp -s "$work/user-front.eti" "$korean_dir/frontLabel.eti"
check "the user's own template kept" [ "$(cat "$korean_dir/내 라벨.eti" 2>/dev/null)" == "내 양식" ]
check "the user's configuration folder kept" [ -f "$appdata/Quenda/folders.ini" ]
check "no empty program folder left" bash -c 'cd "$1" && [ -z "$(find . -mindepth 1 -type d -empty)" ]' _ "$korean_dir"

# --- 4. Upgrade over an older version -------------------------------------------------------------
run_setup "$old_setup" /S
check "silent install of $old_version into the default folder: exit status 0" [ $? -eq 0 ]
check "$old_version installed in %LOCALAPPDATA%\\Programs\\Quenda" cmp -s "$old_dist/Quenda.exe" "$default_dir/Quenda.exe"
# The user edits Quenda.ini and saves a template of their own; backLabel.eti stays as shipped.
sed -i 's/\r$//; $a UpdateHost=update.example.kr' "$default_dir/Quenda.ini"
cp "$default_dir/Quenda.ini" "$work/user.ini"
echo "내 양식" >"$default_dir/내 라벨.eti"
run_setup "$new_setup" /S
check "silent upgrade to $version: exit status 0" [ $? -eq 0 ]
check "upgrade: every program file is the new one" same_program_files "$default_dir"
check "upgrade: files the new version no longer ships are gone" bash -c '[ ! -e "$1/old-only.dll" ] && [ ! -e "$1/oldplugins" ]' _ "$default_dir"
check "upgrade: the edited Quenda.ini kept" cmp -s "$work/user.ini" "$default_dir/Quenda.ini"
check "upgrade: the new default beside it as Quenda.ini.new" cmp -s "$dist/Quenda.ini" "$default_dir/Quenda.ini.new"
check "upgrade: the unchanged backLabel.eti is the new one, no .new" bash -c 'cmp -s "$1/backLabel.eti" "$2/backLabel.eti" && [ ! -e "$2/backLabel.eti.new" ]' _ "$dist" "$default_dir"
check "upgrade: the user's own template kept" [ "$(cat "$default_dir/내 라벨.eti" 2>/dev/null)" == "내 양식" ]
check "upgrade: the user's configuration folder kept" cmp -s "$work/folders.ini" "$appdata/Quenda/folders.ini"
check "upgrade: the entry names $version" [ "$(reg_value DisplayVersion)" == "$version" ]
check "upgrade: one Start-menu shortcut" [ -f "$start_menu_lnk" ]
run_uninstaller "$default_dir/uninstall.exe" /S
check "uninstall after the upgrade: the edited Quenda.ini and own template kept, the program gone" bash -c \
  'cmp -s "$2" "$1/Quenda.ini" && [ -f "$1/내 라벨.eti" ] && [ ! -e "$1/Quenda.exe" ] && [ ! -e "$1/Quenda.ini.new" ]' _ "$default_dir" "$work/user.ini"
reset_prefix

echo
[ ${#failures[@]} -gt 0 ] && printf 'failed: %s\n' "${failures[@]}"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
