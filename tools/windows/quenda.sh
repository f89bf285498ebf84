# Quenda itself for Windows, on the libraries of deps.sh (sourced by build.sh): the programs and
# tests in build-windows/, the installation folder build-windows/dist/ with every DLL and Qt plugin
# the programs load, and the zip.

windows_build="$root/build-windows"
windows_dist="$windows_build/dist"

# Folders holding DLLs, searched in this order when the installation folder is filled.
dll_folders() {
  local name
  for name in "${dep_names[@]}"; do
    echo "${dep_prefix[$name]}/bin"
    echo "${dep_prefix[$name]}/lib"
    echo "${dep_prefix[$name]}/lib/mariadb"
  done
  # The compiler's run-time libraries (POSIX threads flavour) and winpthreads.
  dirname "$("$triple-g++-posix" -print-file-name=libstdc++-6.dll)"
  echo "/usr/$triple/lib"
}

# copy_imports FILE...: copies into dist/ every DLL that the files import, and what those import in
# turn, that is not part of Windows.
copy_imports() {
  local queue=("$@") seen=" " file dll dir found
  mapfile -t folders < <(dll_folders)
  while [ ${#queue[@]} -gt 0 ]; do
    file="${queue[0]}"
    queue=("${queue[@]:1}")
    while read -r dll; do
      case " ${seen,,} " in *" ${dll,,} "*) continue ;; esac
      seen+="$dll "
      [ -f "$windows_dist/$dll" ] && { queue+=("$windows_dist/$dll"); continue; }
      found=""
      for dir in "${folders[@]}"; do
        [ -f "$dir/$dll" ] && { found="$dir/$dll"; break; }
      done
      [ -n "$found" ] || continue # a system DLL of Windows
      cp "$found" "$windows_dist/"
      queue+=("$windows_dist/$dll")
    done < <("$triple-objdump" -p "$file" | awk '/DLL Name:/ {print $3}')
  done
}

build_quenda() {
  local qt="${dep_prefix[qtbase]}" prefixes="" name
  for name in "${dep_names[@]}"; do prefixes+="${dep_prefix[$name]};"; done
  # pkg-config answers for the Windows libraries only.
  local pc=""
  for name in "${dep_names[@]}"; do pc+="${dep_prefix[$name]}/lib/pkgconfig:"; done
  export PKG_CONFIG_LIBDIR="${pc%:}" PKG_CONFIG_PATH=""

  # ccache's keys leave out where the clone is, so that a second clone compiles little anew.
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
  echo "Quenda: building for Windows in $windows_build"
  cmake -S "$root" -B "$windows_build" "${cmake_cross[@]}" -DCMAKE_PREFIX_PATH="${prefixes%;}" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQUENDA_WINDOWS_CACHE="$cache" -DQUENDA_PKG_CONFIG_LIBDIR="$PKG_CONFIG_LIBDIR" \
    -DQUENDA_BUILD_TESTS="${QUENDA_WINDOWS_TESTS:-ON}" -DQUENDA_BUILD_SCREENSHOTS=ON \
    -DQUENDA_TESTDATA_DIR=Z:"$root/../shared/testdata" >/dev/null
  cmake --build "$windows_build" -j "$jobs"

  # Qt's plugins and translation, then every DLL that anything in the folder loads.
  local plugin
  # The offscreen platform: quenda-batch draws labels and slips without a screen.
  for plugin in platforms/qwindows.dll platforms/qoffscreen.dll styles/qwindowsvistastyle.dll sqldrivers/qsqlmysql.dll sqldrivers/qsqlite.dll \
    tls/qschannelbackend.dll tls/qcertonlybackend.dll networkinformation/qnetworklistmanager.dll \
    imageformats/qgif.dll imageformats/qico.dll imageformats/qjpeg.dll; do
    # Qt leaves out a plugin whose Windows API MinGW lacks (networkinformation, say): say so.
    [ -f "$qt/plugins/$plugin" ] || { echo "Quenda: Qt has no plugin $plugin: left out"; continue; }
    mkdir -p "$windows_dist/$(dirname "$plugin")"
    cp "$qt/plugins/$plugin" "$windows_dist/$plugin"
  done
  if [ -d "$qt/plugins/printsupport" ]; then
    mkdir -p "$windows_dist/printsupport"
    cp "$qt/plugins/printsupport/"*.dll "$windows_dist/printsupport/"
  fi
  mkdir -p "$windows_dist/translations"
  cp /usr/share/qt6/translations/qtbase_ko.qm "$windows_dist/translations/"
  mapfile -t binaries < <(find "$windows_dist" "$windows_build/tests" "$windows_build/tools" -name '*.exe' -o -name '*.dll' 2>/dev/null)
  copy_imports "${binaries[@]}"
  # MariaDB's authentication plugins, which the client library loads by name.
  if [ -d "${dep_prefix[mariadb]}/lib/mariadb/plugin" ]; then
    mkdir -p "$windows_dist/plugin"
    cp "${dep_prefix[mariadb]}/lib/mariadb/plugin/"*.dll "$windows_dist/plugin/" 2>/dev/null || true
  fi

  local version
  version="$(awk '/^project\(Quenda VERSION/ {print $3}' "$root/CMakeLists.txt")"
  local zip="$windows_build/Quenda-$version-win64.zip"
  rm -f "$zip"
  (cd "$windows_dist" && zip -qr "$zip" . -x '*.pdb')
  echo "Quenda: $zip"
}
