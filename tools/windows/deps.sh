# The libraries of the Windows installation, each cross-built from its Debian source package into a
# cache folder of its own (sourced by build.sh). build_NAME SRC PREFIX builds one; its text is part
# of the cache key, so edit it freely.

cmake_cross=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release)
declare -A dep_prefix
dep_names=()

build_zlib() {
  # The static library only: Debian's source leaves out the Windows resource file of the DLL.
  local src="$1" prefix="$2"
  cmake -S "$src" -B . "${cmake_cross[@]}" -DCMAKE_INSTALL_PREFIX="$prefix"
  cmake --build . -j "$jobs" --target zlibstatic
  mkdir -p "$prefix/include" "$prefix/lib"
  cp "$src/zlib.h" zconf.h "$prefix/include/"
  cp libzlibstatic.a "$prefix/lib/libz.a"
}

build_mariadb() {
  # Only MariaDB Connector/C, for Qt's MySQL driver; TLS through Windows' own Schannel.
  local src="$1" prefix="$2"
  cmake -S "$src/libmariadb" -B . "${cmake_cross[@]}" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DWITH_SSL=SCHANNEL -DWITH_UNIT_TESTS=OFF -DWITH_CURL=OFF \
    -DWITH_EXTERNAL_ZLIB=ON -DZLIB_ROOT="$(prefix_of zlib zlib)" \
    -DWITH_DYNCOL=OFF -DWITH_MSI=OFF -DWITH_SIGNCODE=OFF -DINSTALL_LAYOUT=DEFAULT
  cmake --build . -j "$jobs"
  cmake --install .
}

build_sqlite() {
  # SQLite for Qt's SQLite driver (the inspection jobs): Debian's source is the full tree, so the
  # single-file amalgamation is generated on this machine first, then compiled for Windows.
  local src="$1" prefix="$2"
  "$src/configure" --disable-tcl >/dev/null
  make -j "$jobs" sqlite3.c
  "$triple-gcc-posix" -O2 -c sqlite3.c -o sqlite3.o -DSQLITE_THREADSAFE=1 -DSQLITE_ENABLE_COLUMN_METADATA \
    -DSQLITE_ENABLE_FTS5 -DSQLITE_ENABLE_JSON1 -DSQLITE_OMIT_LOAD_EXTENSION
  "$triple-ar" rcs libsqlite3.a sqlite3.o
  mkdir -p "$prefix/include" "$prefix/lib"
  cp sqlite3.h sqlite3ext.h "$prefix/include/"
  cp libsqlite3.a "$prefix/lib/"
}

build_qtbase() {
  local src="$1" prefix="$2"
  local maria sqlite
  maria="$(prefix_of mariadb mariadb)"
  sqlite="$(prefix_of sqlite sqlite3)"
  cmake -S "$src" -B . "${cmake_cross[@]}" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_QMAKE_TARGET_MKSPEC=win32-g++ -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    -DQT_BUILD_TOOLS_WHEN_CROSSCOMPILING=OFF -DFEATURE_pkg_config=OFF \
    -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_vulkan=OFF \
    -DFEATURE_tabletevent=OFF -DFEATURE_zstd=OFF -DFEATURE_brotli=OFF -DFEATURE_libproxy=OFF \
    -DFEATURE_openssl=OFF -DINPUT_openssl=no -DFEATURE_schannel=ON \
    -DFEATURE_sql_mysql=ON -DFEATURE_sql_sqlite=ON -DFEATURE_system_sqlite=ON \
    -DSQLite3_INCLUDE_DIR="$sqlite/include" -DSQLite3_LIBRARY="$sqlite/lib/libsqlite3.a" -DFEATURE_sql_odbc=OFF -DFEATURE_sql_psql=OFF \
    -DFEATURE_sql_ibase=OFF -DFEATURE_sql_oci=OFF -DFEATURE_sql_db2=OFF \
    -DMySQL_INCLUDE_DIR="$maria/include/mariadb" -DMySQL_LIBRARY="$maria/lib/mariadb/liblibmariadb.dll.a" \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF \
    -DFEATURE_system_freetype=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_md4c=OFF \
    -DFEATURE_opengles2=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_direct2d=ON -DFEATURE_directwrite=ON
  cmake --build . -j "$jobs"
  cmake --install .
}

build_curl() {
  # libcurl for the updater's FTP mirror: TLS through Schannel, nothing else optional.
  local src="$1" prefix="$2"
  cmake -S "$src" -B . "${cmake_cross[@]}" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=ON -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DCURL_USE_SCHANNEL=ON \
    -DCURL_USE_OPENSSL=OFF -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBPSL=OFF -DUSE_LIBIDN2=OFF \
    -DUSE_NGHTTP2=OFF -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DCURL_DISABLE_LDAP=ON -DCURL_DISABLE_LDAPS=ON \
    -DENABLE_UNIX_SOCKETS=OFF -DCURL_ZLIB=ON -DZLIB_ROOT="$(prefix_of zlib zlib)"
  cmake --build . -j "$jobs"
  cmake --install .
}

build_zint() {
  local src="$1" prefix="$2"
  cmake -S "$src" -B . "${cmake_cross[@]}" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DZINT_USE_PNG=OFF -DZINT_USE_QT=OFF -DZINT_STATIC=OFF
  cmake --build . -j "$jobs" --target zint
  mkdir -p "$prefix/include" "$prefix/lib" "$prefix/bin"
  cp "$src/backend/zint.h" "$prefix/include/"
  cp backend/libzint.dll.a "$prefix/lib/"
  cp backend/libzint.dll "$prefix/bin/"
}

build_libzip() {
  local src="$1" prefix="$2"
  cmake -S "$src" -B . "${cmake_cross[@]}" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=ON -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF \
    -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF \
    -DENABLE_WINDOWS_CRYPTO=ON -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DZLIB_ROOT="$(prefix_of zlib zlib)"
  cmake --build . -j "$jobs"
  cmake --install .
}

build_gumbo() {
  # The HTML5 parser of the price survey: the static library alone. MinGW-w64's ld crashes
  # ("dangerous relocation" in .pdata) when libtool links gumbo's example programs, and nothing
  # here needs them.
  local src="$1" prefix="$2"
  cp -a "$src/." .
  [ -x configure ] || autoreconf -fi
  ./configure --host="$triple" CC="$triple-gcc-posix" --prefix="$prefix" --disable-shared --enable-static
  make -j "$jobs" libgumbo.la
  make install-libLTLIBRARIES install-includeHEADERS install-pkgconfigDATA
}

build_googletest() {
  # The test framework, from the source that Debian's googletest package installs.
  local src="$1" prefix="$2"
  cmake -S "$src" -B . "${cmake_cross[@]}" -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_GMOCK=ON \
    -Dgtest_force_shared_crt=ON
  cmake --build . -j "$jobs"
  cmake --install .
}

# dep NAME PACKAGE: builds NAME from the source package PACKAGE unless its cache folder is there.
dep() {
  local name="$1" pkg="$2" prefix src work log
  prefix="$(prefix_of "$name" "$pkg")"
  dep_prefix[$name]="$prefix"
  dep_names+=("$name")
  if [ -f "$prefix/.built" ]; then
    echo "$name: $(basename "$prefix") (cached)"
    return 0
  fi
  src="$(source_dir "$pkg")"
  mkdir -p "$cache/logs"
  log="$cache/logs/$name.log"
  # The build folder is kept until the build succeeds, so that an interrupted build (Qt's takes
  # hours on two cores) goes on where it stopped; one of another recipe is started afresh.
  work="$cache/work/$name"
  if [ -f "$work/.recipe" ] && [ "$(cat "$work/.recipe")" != "$(basename "$prefix")" ]; then
    rm -rf "$work"
  fi
  rm -rf "$prefix"
  mkdir -p "$work" "$prefix"
  basename "$prefix" >"$work/.recipe"
  echo "$name: building from $(basename "$src")$( [ -f "$src/.origin" ] && echo ", the upstream tarball $(cut -d" " -f2 "$src/.origin")") (log: $log)"
  local started=$SECONDS
  # In the background so that errexit holds inside (an if would switch it off).
  (cd "$work" && set -ex && "build_$name" "$src" "$prefix") >"$log" 2>&1 &
  if ! wait $!; then
    tail -30 "$log"
    echo "$name: build failed, see $log" >&2
    return 1
  fi
  touch "$prefix/.built"
  rm -rf "$work"
  echo "$name: built in $((SECONDS - started)) s"
}

# Every library, as NAME:PACKAGE, in the order they are built (each after those it builds on).
all_deps=(zlib:zlib mariadb:mariadb sqlite:sqlite3 qtbase:qt6-base curl:curl zint:zint libzip:libzip
  googletest:googletest gumbo:gumbo-parser)

# gumbo's source package is not on every mirror: source_dir then takes its upstream tarball.
build_all_deps() {
  local d
  for d in "${all_deps[@]}"; do
    dep "${d%%:*}" "${d#*:}"
  done
}

# deps_cached: whether every library is built in the cache, without fetching or building anything;
# otherwise says which is not, on standard output.
deps_cached() {
  local d name pkg version prefix
  if [ ! -d "$cache" ]; then
    echo "no cache of built libraries at $cache"
    return 1
  fi
  for d in "${all_deps[@]}"; do
    name="${d%%:*}" pkg="${d#*:}"
    version="$(source_version "$pkg")"
    if [ -z "$version" ] || [ ! -f "$(source_folder "$pkg" "$version")/.unpacked" ]; then
      echo "$name is not built in $cache"
      return 1
    fi
    prefix="$(prefix_of "$name" "$pkg")"
    [ -f "$prefix/.built" ] || { echo "$name is not built in $cache (or was built by another recipe)"; return 1; }
  done
}
