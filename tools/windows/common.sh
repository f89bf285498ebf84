# Shared by the Windows build and test scripts (sourced): where things are and how a library's
# cache folder is named.
triple=x86_64-w64-mingw32
cache="${XDG_CACHE_HOME:-$HOME/.cache}/quenda-windows"
jobs="$(nproc)"
export QUENDA_WINDOWS_CACHE="$cache"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
mkdir -p "$cache/src"

# source_dir PACKAGE: the unpacked Debian source package (with Debian's patches applied), fetched
# with apt-get source the first time.
source_dir() {
  local pkg="$1" version upstream dir
  version="$(apt-cache showsrc "$pkg" | awk '/^Version:/ {print $2; exit}')"
  [ -n "$version" ] || { echo "no source package $pkg (is there a deb-src entry?)" >&2; return 1; }
  upstream="${version#*:}"
  upstream="${upstream%-*}"
  dir="$cache/src/$pkg-$upstream"
  if [ ! -f "$dir/.unpacked" ]; then
    rm -rf "$dir"
    (cd "$cache/src" && apt-get source -qq "$pkg=$version" >/dev/null) \
      || { echo "apt-get source $pkg=$version failed" >&2; return 1; }
    touch "$dir/.unpacked"
  fi
  echo "$dir"
}

# prefix_of NAME PACKAGE: the cache folder of a built library, keyed by the source version and the
# text of the function build_NAME (its options), so that a changed recipe builds anew.
prefix_of() {
  local name="$1" pkg="$2" version key
  version="$(apt-cache showsrc "$pkg" | awk '/^Version:/ {print $2; exit}')"
  key="$( { echo "$version"; declare -f "build_$name"; cat "$toolchain"; } | sha256sum | cut -c1-12)"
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
