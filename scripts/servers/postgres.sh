#!/usr/bin/env bash
# A throw-away PostgreSQL server for the database tests.
#   postgres.sh start STATEDIR   initdb in STATEDIR/postgres, listens on a Unix socket only,
#                                prints "export VOSKA_TEST_PG_URL=postgresql://..."
#   postgres.sh stop STATEDIR    shuts that server down
# The server runs as the system user "postgres" (initdb refuses to run as root).
set -euo pipefail
cmd=${1:?usage: postgres.sh start|stop STATEDIR}
state=${2:?usage: postgres.sh start|stop STATEDIR}
dir=$state/postgres
data=$dir/data
socket=$dir/socket
user=postgres

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1)
if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ]; then
  echo "postgres.sh: PostgreSQL server binaries not found (package postgresql)" >&2
  exit 1
fi

as_server_user() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u "$user" -- "$@"; else "$@"; fi
}

case $cmd in
  start)
    mkdir -p "$socket"
    if [ "$(id -u)" -eq 0 ]; then chown -R "$user:" "$dir"; fi
    as_server_user "$bindir/initdb" -D "$data" -U voska --auth=trust -E UTF8 --locale=C.UTF-8 \
      >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; exit 1; }
    as_server_user "$bindir/pg_ctl" -D "$data" -l "$dir/server.log" -w -t 60 \
      -o "-c listen_addresses='' -c unix_socket_directories='$socket' -c fsync=off" start >/dev/null \
      || { cat "$dir/server.log" >&2; exit 1; }
    as_server_user "$bindir/createdb" -h "$socket" -U voska voska_test
    echo "export VOSKA_TEST_PG_URL='postgresql:///voska_test?host=$socket&user=voska'"
    ;;
  stop)
    if [ -d "$data" ]; then
      as_server_user "$bindir/pg_ctl" -D "$data" -m fast -w stop >/dev/null 2>&1 || true
    fi
    ;;
  *)
    echo "usage: postgres.sh start|stop STATEDIR" >&2
    exit 64
    ;;
esac
