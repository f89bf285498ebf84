# Local services for the tests (sourced by test.sh and the benchmarks). Each is started on 127.0.0.1
# with a free port, keeps its data in one temporary folder and is stopped again by services_stop.
#
#   MariaDB      QUENDA_TEST_DB_PORT     user DbUser / Password of the settings, allowed to make databases
#   FTP          QUENDA_TEST_FTP_PORT    plain FTP; accounts are the folders under QUENDA_TEST_FTP_ROOT
#   FTP with TLS QUENDA_TEST_FTPS_PORT   explicit TLS; its certificate is QUENDA_TEST_FTPS_CA
#
# Tests that need a service skip, saying so, when its variable is not set.
#
# services_start [--require] tries every service. One that cannot start is reported on standard
# error, with why and the end of its log, and its variable stays unset; the others still start.
# With --require services_start then fails (test.sh: a run must not pass by skipping); without it,
# it succeeds and the caller decides what it can do without. The TLS server counts as missing,
# not failed, only where openssl is not installed.
#
# services_stop stops whatever was started. It may be called at any time: before services_start
# (set the trap first, so an interrupted start leaves nothing running), halfway through, or twice.

_services_dir=""
_services_pids=()
_services_ranges=() # passive port ranges handed out in this start, "FIRST-LAST"
_services_failed=0

# Servers that report an address in use, as tools/ftpserver.py does, get another port this often.
_services_attempts=5

_services_free_port() {
  /usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# _services_free_range COUNT: the first of COUNT ports in a row that are free on 127.0.0.1 now and
# overlap no range handed out before. Taken below the kernel's range for outgoing connections where
# there is room, so that the tests' own connections do not land in it later.
_services_free_range() {
  /usr/bin/python3 - "$1" "${_services_ranges[@]}" <<'PY'
import random, socket, sys
count, taken = int(sys.argv[1]), [tuple(map(int, r.split('-'))) for r in sys.argv[2:]]
try:
    with open('/proc/sys/net/ipv4/ip_local_port_range') as f:
        ephemeral = int(f.read().split()[0])
except (OSError, ValueError, IndexError):
    ephemeral = 32768
low, high = (20000, ephemeral - count) if ephemeral - count > 21000 else (40000, 60000 - count)

def free(port):
    s = socket.socket()
    # As pyftpdlib binds its passive ports: a connection of the past in TIME_WAIT does not count.
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    try:
        s.bind(('127.0.0.1', port))
        return True
    except OSError:
        return False
    finally:
        s.close()

for _ in range(20):
    base = random.randrange(low, high)
    if any(base <= last and first <= base + count - 1 for first, last in taken):
        continue
    if all(free(p) for p in range(base, base + count)):
        print(base)
        sys.exit(0)
print('no %d free ports in a row between %d and %d after 20 tries' % (count, low, high + count), file=sys.stderr)
sys.exit(1)
PY
}

_services_wait_port() {   # port seconds
  local i
  for ((i = 0; i < $2 * 10; i++)); do
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# _services_wait_ready FILE SECONDS PID: 0 once the server PID has written FILE (it listens); 1 after
# SECONDS, or at once when it has ended.
_services_wait_ready() {
  local i
  for ((i = 0; i < $2 * 10; i++)); do
    [ -s "$1" ] && return 0
    kill -0 "$3" 2>/dev/null || { [ -s "$1" ]; return; }
    sleep 0.1
  done
  return 1
}

# _services_ended PID: when the server PID has ended, collects it, puts its exit status in
# _services_status and forgets it (its number may come back for another process); fails while
# the server runs. Not in a subshell: only this shell can collect its children.
_services_ended() {
  kill -0 "$1" 2>/dev/null && return 1
  _services_status=0
  wait "$1" 2>/dev/null || _services_status=$?
  local kept=() pid
  for pid in "${_services_pids[@]}"; do
    [ "$pid" = "$1" ] || kept+=("$pid")
  done
  _services_pids=("${kept[@]}")
  return 0
}

# _services_fail NAME WHY [LOG]: says that NAME did not start and why, with the end of its log.
_services_fail() {
  _services_failed=1
  {
    echo "services: $1 did not start: $2"
    if [ -n "${3:-}" ] && [ -s "$3" ]; then
      echo "services: the last lines of $3:"
      tail -n 25 "$3" | sed 's/^/    /'
    fi
  } >&2
}

_services_start_mariadb() {
  local dir="$_services_dir/mariadb" port user password as_root=() attempt pid status i _services_status
  user="${QUENDA_DB_USER:-quenda}"
  password="${QUENDA_PASSWORD:-Hqvbtmra6142}"
  local tool
  for tool in mariadb-install-db mariadbd mariadb-admin mariadb; do
    command -v "$tool" >/dev/null || { _services_fail MariaDB "$tool is not installed (tools/deps.sh test)"; return 1; }
  done
  mkdir -p "$dir/data"
  [ "$(id -u)" -eq 0 ] && as_root=(--user=root)
  mariadb-install-db --no-defaults --datadir="$dir/data" --auth-root-authentication-method=normal \
    --skip-test-db "${as_root[@]}" >"$dir/install.log" 2>&1 || { _services_fail MariaDB "mariadb-install-db failed" "$dir/install.log"; return 1; }
  for ((attempt = 1; ; attempt++)); do
    port=$(_services_free_port)
    rm -f "$dir/error.log"
    mariadbd --no-defaults --datadir="$dir/data" --socket="$dir/mysqld.sock" --pid-file="$dir/mysqld.pid" \
      --port="$port" --bind-address=127.0.0.1 --skip-name-resolve --innodb-buffer-pool-size=16M \
      --log-error="$dir/error.log" "${as_root[@]}" >"$dir/stderr.log" 2>&1 &
    pid=$!
    _services_pids+=("$pid")
    # The socket answers only once the TCP port is bound too.
    for ((i = 0; i < 600; i++)); do
      mariadb-admin --no-defaults -S "$dir/mysqld.sock" -u root ping >/dev/null 2>&1 && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    _services_ended "$pid" || break
    status=$_services_status
    # Someone took the port between its choice and the server's start: once more with another.
    if grep -qE 'Bind on TCP/IP port|Address already in use' "$dir/error.log" 2>/dev/null &&
      [ "$attempt" -lt "$_services_attempts" ]; then
      echo "services: MariaDB found port $port taken, trying another" >&2
      continue
    fi
    if grep -qE 'Bind on TCP/IP port|Address already in use' "$dir/error.log" 2>/dev/null; then
      _services_fail MariaDB "its port was in use on each of $attempt attempts" "$dir/error.log"
    else
      _services_fail MariaDB "mariadbd ended with status $status" "$dir/error.log"
    fi
    return 1
  done
  if ! mariadb-admin --no-defaults -S "$dir/mysqld.sock" -u root ping >/dev/null 2>&1; then
    _services_fail MariaDB "mariadbd did not answer within a minute" "$dir/error.log"
    return 1
  fi
  mariadb --no-defaults -S "$dir/mysqld.sock" -u root >"$dir/setup.log" 2>&1 <<SQL || { _services_fail MariaDB "the test account could not be made" "$dir/setup.log"; return 1; }
CREATE USER '$user'@'%' IDENTIFIED BY '$password';
GRANT ALL PRIVILEGES ON *.* TO '$user'@'%';
CREATE DATABASE IF NOT EXISTS \`${QUENDA_DB_NAME:-quenda}\`;
SQL
  export QUENDA_TEST_DB_PORT="$port"
}

# _services_start_ftpserver NAME LOG ARGS...: tools/ftpserver.py on a free port with a free passive
# range of 100 ports, ARGS beside; the port goes to _services_port.
_services_start_ftpserver() {
  local name=$1 log=$2 attempt port base pid status _services_status
  shift 2
  for ((attempt = 1; ; attempt++)); do
    port=$(_services_free_port)
    rm -f "$log.ready"
    base=$(_services_free_range 100 2>"$log") || { _services_fail "$name" "no free passive port range" "$log"; return 1; }
    /usr/bin/python3 "$_services_tools/ftpserver.py" "$_services_dir/ftp" "$port" "${QUENDA_PASSWORD:-Hqvbtmra6142}" \
      --passive "$base-$((base + 99))" --ready "$log.ready" "$@" >"$log" 2>&1 &
    pid=$!
    _services_pids+=("$pid")
    if _services_wait_ready "$log.ready" 30 "$pid"; then
      _services_ranges+=("$base-$((base + 99))")
      _services_port=$port
      return 0
    fi
    status=running
    _services_ended "$pid" && status=$_services_status
    # 98: its port or a port of its passive range was taken after the choice.
    if [ "$status" = 98 ] && [ "$attempt" -lt "$_services_attempts" ]; then
      echo "services: $name: $(tail -n 1 "$log"), trying other ports" >&2
      continue
    fi
    case $status in
      running) _services_fail "$name" "not listening on port $port within 30 s" "$log" ;;
      98) _services_fail "$name" "ports in use on each of $attempt attempts" "$log" ;;
      *) _services_fail "$name" "tools/ftpserver.py ended with status $status" "$log" ;;
    esac
    return 1
  done
}

_services_start_ftp() {
  local cert="$_services_dir/ftps.pem" _services_port
  mkdir -p "$_services_dir/ftp"
  /usr/bin/python3 -c 'import pyftpdlib, OpenSSL' 2>"$_services_dir/ftp.log" ||
    { _services_fail "the FTP servers" "pyftpdlib or OpenSSL for /usr/bin/python3 is missing (tools/deps.sh test)" "$_services_dir/ftp.log"; return 1; }
  if _services_start_ftpserver "the FTP server" "$_services_dir/ftp.log"; then
    export QUENDA_TEST_FTP_ROOT="$_services_dir/ftp" QUENDA_TEST_FTP_PORT="$_services_port"
  fi

  if ! command -v openssl >/dev/null; then
    echo "services: openssl is not installed: no TLS FTP server, its tests skip" >&2
    return 0
  fi
  # The address is named twice: curl's Windows TLS (schannel) compares only a certificate's DNS
  # names with the host, and the Windows build's tests reach the server by its address too.
  if ! openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=127.0.0.1" \
    -addext "subjectAltName=IP:127.0.0.1,DNS:127.0.0.1" -keyout "$cert" -out "$cert.crt" >"$_services_dir/openssl.log" 2>&1; then
    _services_fail "the TLS FTP server" "openssl made no certificate" "$_services_dir/openssl.log"
    return 1
  fi
  cat "$cert.crt" >>"$cert"
  _services_start_ftpserver "the TLS FTP server" "$_services_dir/ftps.log" --tls "$cert" || return 1
  export QUENDA_TEST_FTPS_PORT="$_services_port" QUENDA_TEST_FTPS_CA="$cert.crt"
}

services_start() {
  local require=0
  [ "${1:-}" = --require ] && require=1
  _services_tools="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
  # A second start without a stop would lose track of the first one's servers.
  [ -n "$_services_dir" ] && services_stop
  _services_dir=$(mktemp -d "${TMPDIR:-/tmp}/quenda-services.XXXXXX")
  _services_failed=0
  _services_ranges=()
  _services_start_mariadb || true
  _services_start_ftp || true
  if [ "$_services_failed" -ne 0 ] && [ "$require" -eq 1 ]; then
    echo "services: not every service started (see above); the tests that need one would only skip" >&2
    return 1
  fi
  return 0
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
  _services_ranges=()
  if [ -n "$_services_dir" ]; then
    rm -rf "$_services_dir"
  fi
  _services_dir=""
  unset QUENDA_TEST_DB_PORT QUENDA_TEST_FTP_PORT QUENDA_TEST_FTPS_PORT QUENDA_TEST_FTP_ROOT QUENDA_TEST_FTPS_CA
  return 0
}
