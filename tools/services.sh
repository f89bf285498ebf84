# Local services for the tests (sourced by test.sh and the benchmarks). Each is started on 127.0.0.1
# with a free port, keeps its data in one temporary folder and is stopped again by services_stop.
#
#   MariaDB      QUENDA_TEST_DB_PORT     user DbUser / Password of the settings, allowed to make databases
#   FTP          QUENDA_TEST_FTP_PORT    plain FTP; accounts are the folders under QUENDA_TEST_FTP_ROOT
#   FTP with TLS QUENDA_TEST_FTPS_PORT   explicit TLS; its certificate is QUENDA_TEST_FTPS_CA
#
# Tests that need a service skip, saying so, when its variable is not set.

_services_dir=""
_services_pids=()

_services_free_port() {
  /usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

_services_wait_port() {   # port seconds
  local i
  for ((i = 0; i < $2 * 10; i++)); do
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

_services_start_mariadb() {
  local dir="$_services_dir/mariadb" port user password as_root=()
  port=$(_services_free_port)
  user="${QUENDA_DB_USER:-quenda}"
  password="${QUENDA_PASSWORD:-Hqvbtmra6142}"
  mkdir -p "$dir/data"
  [ "$(id -u)" -eq 0 ] && as_root=(--user=root)
  mariadb-install-db --no-defaults --datadir="$dir/data" --auth-root-authentication-method=normal \
    --skip-test-db "${as_root[@]}" >"$dir/install.log" 2>&1 || { echo "services: mariadb-install-db failed, see $dir/install.log" >&2; return 1; }
  mariadbd --no-defaults --datadir="$dir/data" --socket="$dir/mysqld.sock" --pid-file="$dir/mysqld.pid" \
    --port="$port" --bind-address=127.0.0.1 --skip-name-resolve --innodb-buffer-pool-size=16M \
    --log-error="$dir/error.log" "${as_root[@]}" >"$dir/stderr.log" 2>&1 &
  _services_pids+=($!)
  local i
  for ((i = 0; i < 300; i++)); do
    mariadb-admin --no-defaults -S "$dir/mysqld.sock" -u root ping >/dev/null 2>&1 && break
    sleep 0.1
  done
  mariadb --no-defaults -S "$dir/mysqld.sock" -u root <<SQL || { echo "services: MariaDB did not start, see $dir/error.log" >&2; return 1; }
CREATE USER '$user'@'%' IDENTIFIED BY '$password';
GRANT ALL PRIVILEGES ON *.* TO '$user'@'%';
CREATE DATABASE IF NOT EXISTS \`${QUENDA_DB_NAME:-quenda}\`;
SQL
  export QUENDA_TEST_DB_PORT="$port"
}

_services_start_ftp() {
  local root="$_services_dir/ftp" port tlsport base cert="$_services_dir/ftps.pem"
  local password="${QUENDA_PASSWORD:-Hqvbtmra6142}"
  mkdir -p "$root"
  port=$(_services_free_port)
  base=$((40000 + RANDOM % 20000))
  /usr/bin/python3 "$_services_tools/ftpserver.py" "$root" "$port" "$password" --passive "$base-$((base + 99))" \
    >"$_services_dir/ftp.log" 2>&1 &
  _services_pids+=($!)
  _services_wait_port "$port" 20 || { echo "services: the FTP server did not start, see $_services_dir/ftp.log" >&2; return 1; }
  export QUENDA_TEST_FTP_ROOT="$root" QUENDA_TEST_FTP_PORT="$port"

  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=127.0.0.1" \
    -addext "subjectAltName=IP:127.0.0.1" -keyout "$cert" -out "$cert.crt" >/dev/null 2>&1 &&
    cat "$cert.crt" >>"$cert" || { echo "services: no certificate for the TLS FTP server" >&2; return 0; }
  tlsport=$(_services_free_port)
  /usr/bin/python3 "$_services_tools/ftpserver.py" "$root" "$tlsport" "$password" --tls "$cert" \
    --passive "$((base + 100))-$((base + 199))" >"$_services_dir/ftps.log" 2>&1 &
  _services_pids+=($!)
  _services_wait_port "$tlsport" 20 || { echo "services: the TLS FTP server did not start, see $_services_dir/ftps.log" >&2; return 0; }
  export QUENDA_TEST_FTPS_PORT="$tlsport" QUENDA_TEST_FTPS_CA="$cert.crt"
}

services_start() {
  _services_tools="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
  _services_dir=$(mktemp -d "${TMPDIR:-/tmp}/quenda-services.XXXXXX")
  _services_start_mariadb || true
  _services_start_ftp || true
}

services_stop() {
  local pid
  for pid in "${_services_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${_services_pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  _services_pids=()
  [ -n "$_services_dir" ] && rm -rf "$_services_dir"
  _services_dir=""
  unset QUENDA_TEST_DB_PORT QUENDA_TEST_FTP_PORT QUENDA_TEST_FTPS_PORT QUENDA_TEST_FTP_ROOT QUENDA_TEST_FTPS_CA
}
