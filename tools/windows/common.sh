# Shared by the Windows build and test scripts (sourced): where things are and how a library's
# cache folder is named.
triple=x86_64-w64-mingw32
cache="${XDG_CACHE_HOME:-$HOME/.cache}/quenda-windows"
jobs="$(nproc)"
export QUENDA_WINDOWS_CACHE="$cache"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"


# Upstream tarballs for source packages the package mirror does not serve (tarball + SHA256SUMS).
sources_dir="${QUENDA_WINDOWS_SOURCES:-$root/../shared/sources}"

# source_version PACKAGE: the Debian version of a source package.
source_version() {
  apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ {print $2; exit}'
}

# upstream_of VERSION: the upstream part of a Debian version, without a repack suffix
# (1:0.10.1+dfsg-5 gives 0.10.1).
upstream_of() {
  local v="${1#*:}"
  v="${v%-*}"
  echo "${v%%+dfsg*}"
}

# unpack_tarball PACKAGE VERSION DIR: the upstream tarball PACKAGE-VERSION.tar.* from sources_dir,
# checked against its SHA256SUMS, unpacked into DIR; its digest is kept in DIR/.origin.
unpack_tarball() {
  local pkg="$1" upstream="$2" dir="$3" file name expected actual
  file="$(ls "$sources_dir/$pkg-$upstream".tar.* 2>/dev/null | head -1)"
  name="$pkg-$upstream.tar.gz"
  [ -n "$file" ] && name="$(basename "$file")"
  expected="$(awk -v n="$name" '$2 == n || $2 == "*" n {print $1; exit}' "$sources_dir/SHA256SUMS" 2>/dev/null)"
  if [ -z "$file" ]; then
    echo "$pkg: no source: apt-get source failed and $sources_dir/$name is missing" \
      "(expected SHA-256 ${expected:-unknown: not in $sources_dir/SHA256SUMS})" >&2
    return 1
  fi
  actual="$(sha256sum "$file" | cut -d' ' -f1)"
  if [ -z "$expected" ] || [ "$actual" != "$expected" ]; then
    echo "$pkg: $file fails its digest: expected SHA-256 ${expected:-(none in $sources_dir/SHA256SUMS)}," \
      "found $actual" >&2
    return 1
  fi
  echo "$pkg: apt-get source failed; using $file (SHA-256 $actual)" >&2
  mkdir -p "$dir"
  tar xf "$file" -C "$dir" --strip-components=1
  echo "tarball $name $actual" >"$dir/.origin"
}

# source_dir PACKAGE: the unpacked Debian source package (with Debian's patches applied), fetched
# with apt-get source the first time; where the mirror does not serve it, the upstream tarball of
# the same version from sources_dir.
# source_folder PACKAGE VERSION: where the source of that Debian version is unpacked in the cache.
source_folder() {
  local upstream="${2#*:}"
  echo "$cache/src/$1-${upstream%-*}"
}

source_dir() {
  local pkg="$1" version dir
  version="$(source_version "$pkg")"
  [ -n "$version" ] || { echo "no source package $pkg (is there a deb-src entry?)" >&2; return 1; }
  dir="$(source_folder "$pkg" "$version")"
  if [ ! -f "$dir/.unpacked" ]; then
    mkdir -p "$cache/src"
    rm -rf "$dir"
    if ! (cd "$cache/src" && apt-get source -qq "$pkg=$version" >/dev/null 2>&1); then
      rm -rf "$dir"
      unpack_tarball "$pkg" "$(upstream_of "$version")" "$dir" || return 1
    fi
    touch "$dir/.unpacked"
  fi
  echo "$dir"
}

# prefix_of NAME PACKAGE: the cache folder of a built library, keyed by the source version and the
# text of the function build_NAME (its options), so that a changed recipe builds anew; it fetches
# the source the first time, to know where it came from.
# A library built from an upstream tarball has the tarball's digest in its key too.
prefix_of() {
  local name="$1" pkg="$2" version key src
  version="$(source_version "$pkg")"
  src="$(source_dir "$pkg")" || return 1
  key="$( { echo "$version"; declare -f "build_$name"; cat "$toolchain"; cat "$src/.origin" 2>/dev/null; } \
    | sha256sum | cut -c1-12)"
  echo "$cache/$name-${version//[:~]/_}-$key"
}

# All built libraries' folders, for CMAKE_PREFIX_PATH and the toolchain's search roots.
all_prefixes() {
  local d out=()
  for d in "$cache"/*/; do
    [ -f "$d/.built" ] && out+=("${d%/}")
  done
  (IFS=';'; echo "${out[*]}")
}

# wine_prefix: Wine set up in a prefix of its own under build-windows/, with a Korean face: Windows
# has Malgun Gothic, this one gets Debian's Nanum fonts.
wine_prefix() {
  export WINEPREFIX="$root/build-windows/wine" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  if [ ! -f "$WINEPREFIX/.quenda-ready" ]; then
    echo "Making the Wine prefix $WINEPREFIX" >&2
    wineboot -i >/dev/null 2>&1
    wineserver -w
    mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
    cp /usr/share/fonts/truetype/nanum/NanumGothic*.ttf /usr/share/fonts/truetype/nanum/NanumMyeongjo*.ttf \
      "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
    touch "$WINEPREFIX/.quenda-ready"
  fi
}

# unpack_installation: the zip unpacked as a user would, into a folder whose name holds Korean
# letters and a blank; prints the folder.
unpack_installation() {
  local dir="$root/build-windows/도서 정리 Quenda" version zip
  version="$(awk '/^project\(Quenda VERSION/ {print $3}' "$root/CMakeLists.txt")"
  zip="$root/build-windows/Quenda-$version-win64.zip"
  [ -f "$zip" ] || { echo "no $zip: run tools/windows/build.sh first" >&2; return 1; }
  rm -rf "$dir"
  mkdir -p "$dir"
  unzip -q "$zip" -d "$dir" || return 1
  echo "$dir"
}
