#!/usr/bin/env bash
# Checks how the Windows build finds a library's source where the package mirror does not serve
# it: the upstream tarball of the same version from the sources folder, only when its SHA-256
# matches SHA256SUMS, its digest in the cache key; otherwise a stop that names the file and the
# digest expected. apt-get and apt-cache are stand-ins here; nothing is fetched.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
check() { # label, then a command that must succeed
  local label="$1"
  shift
  if "$@"; then echo "ok    $label"; else echo "FAIL  $label"; failures=$((failures + 1)); fi
}

# Stand-ins: apt-cache knows the package's Debian version, apt-get source always fails.
mkdir -p "$work/bin"
printf '#!/bin/sh\necho "Package: gumbo-parser"\necho "Version: 0.10.1+dfsg-5"\n' >"$work/bin/apt-cache"
printf '#!/bin/sh\necho "E: 404 Not Found" >&2\nexit 100\n' >"$work/bin/apt-get"
chmod +x "$work/bin/"*
export PATH="$work/bin:$PATH"

# A small upstream tree as a tarball, and its digest list.
mkdir -p "$work/tree/gumbo-parser-0.10.1/src"
echo 'int gumbo;' >"$work/tree/gumbo-parser-0.10.1/src/parser.c"
mkdir -p "$work/sources"
tar czf "$work/sources/gumbo-parser-0.10.1.tar.gz" -C "$work/tree" gumbo-parser-0.10.1
(cd "$work/sources" && sha256sum gumbo-parser-0.10.1.tar.gz >SHA256SUMS)
digest="$(cut -d' ' -f1 "$work/sources/SHA256SUMS")"

# run SCRIPT: the build's helpers in a shell of their own, with their own cache and sources.
run() {
  XDG_CACHE_HOME="$work/cache-$1" QUENDA_WINDOWS_SOURCES="$work/sources" bash -c "
    root='$here/../..'
    source '$here/common.sh'
    build_gumbo() { :; }
    $2" >"$work/out" 2>&1
}

run good 'd=$(source_dir gumbo-parser) && cat "$d/src/parser.c" && prefix_of gumbo gumbo-parser'
check "a matching tarball is unpacked" grep -q 'int gumbo;' "$work/out"
check "the build says which tarball it used, with its digest" \
  grep -q "using $work/sources/gumbo-parser-0.10.1.tar.gz (SHA-256 $digest)" "$work/out"
key_with="$(tail -1 "$work/out")"
run plain 'mkdir -p "$cache/src/gumbo-parser-0.10.1+dfsg" && touch "$cache/src/gumbo-parser-0.10.1+dfsg/.unpacked" &&
  prefix_of gumbo gumbo-parser'
check "the tarball's digest is part of the cache key" test "$(basename "$key_with")" != "$(basename "$(tail -1 "$work/out")")"

cp "$work/sources/gumbo-parser-0.10.1.tar.gz" "$work/good.tar.gz"
echo 'changed' >>"$work/sources/gumbo-parser-0.10.1.tar.gz"
run changed 'source_dir gumbo-parser'
status=$?
check "a tarball that fails its digest stops the build" test $status -ne 0
check "... naming the file and the digest expected" \
  grep -q "gumbo-parser-0.10.1.tar.gz fails its digest: expected SHA-256 $digest" "$work/out"
check "... and leaves no unpacked tree behind" test ! -e "$work/cache-changed/quenda-windows/src/gumbo-parser-0.10.1+dfsg/.unpacked"

rm "$work/sources/gumbo-parser-0.10.1.tar.gz"
run missing 'source_dir gumbo-parser'
status=$?
check "a missing tarball stops the build" test $status -ne 0
check "... naming the file and the digest expected" \
  grep -q "sources/gumbo-parser-0.10.1.tar.gz is missing (expected SHA-256 $digest)" "$work/out"

[ $failures -eq 0 ]
