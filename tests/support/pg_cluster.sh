#!/usr/bin/env bash
# Starts or stops the throwaway PostgreSQL cluster of the tests.
#   pg_cluster.sh start STATE_DIR   -> writes STATE_DIR/pg_port
#   pg_cluster.sh stop STATE_DIR
#   pg_cluster.sh kill STATE_DIR     -> immediate shutdown, data kept (a server lost mid-run)
#   pg_cluster.sh resume STATE_DIR   -> starts the killed cluster again
set -euo pipefail
cmd=$1
state=$2
mkdir -p "$state"
bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -n "$bindir" ] || { echo "PostgreSQL server binaries not found" >&2; exit 1; }

as_pg() {
  if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

case "$cmd" in
start)
  if [ -f "$state/pg_port" ] && [ -d "$(cat "$state/pg_dir" 2>/dev/null)" ]; then
    "$0" stop "$state" || true
  fi
  dir=$(mktemp -d /tmp/wb-pg.XXXXXX)
  chmod 755 "$dir"
  [ "$(id -u)" = 0 ] && chown postgres "$dir"
  # A free loopback port.
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])' 2>/dev/null || echo $((20000 + RANDOM % 20000)))
  pwfile="$dir/pw"
  echo "284906" > "$pwfile"
  [ "$(id -u)" = 0 ] && chown postgres "$pwfile"
  as_pg "$bindir/initdb" -D "$dir/data" -U postgres --pwfile="$pwfile" -A scram-sha-256 -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 \
    || { cat "$dir/initdb.log" >&2; exit 1; }
  cat >> "$dir/data/postgresql.conf" <<CONF
listen_addresses = '127.0.0.1'
port = $port
unix_socket_directories = '$dir'
max_connections = 200
CONF
  as_pg "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 start >/dev/null \
    || { cat "$dir/server.log" >&2; exit 1; }
  export PGPASSWORD=284906
  "$bindir/psql" -h 127.0.0.1 -p "$port" -U postgres -d postgres -v ON_ERROR_STOP=1 -q <<SQL
CREATE ROLE quindarel LOGIN SUPERUSER PASSWORD '284906';
CREATE ROLE "Quindarel" LOGIN SUPERUSER PASSWORD '284906';
SQL
  echo "$port" > "$state/pg_port"
  echo "$dir" > "$state/pg_dir"
  echo "PostgreSQL test cluster on 127.0.0.1:$port ($dir)"
  ;;
stop)
  dir=$(cat "$state/pg_dir" 2>/dev/null || true)
  if [ -n "$dir" ] && [ -d "$dir/data" ]; then
    as_pg "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
    # The suite's databases take gigabytes: they are removed after the stop returns, so
    # a slow disk never makes the stop itself late.
    mv "$dir" "$dir.removed" 2>/dev/null && { nohup rm -rf "$dir.removed" >/dev/null 2>&1 & } || rm -rf "$dir"
  fi
  rm -f "$state/pg_port" "$state/pg_dir"
  ;;
kill)
  dir=$(cat "$state/pg_dir")
  as_pg "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null
  ;;
resume)
  dir=$(cat "$state/pg_dir")
  as_pg "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 start >/dev/null \
    || { cat "$dir/server.log" >&2; exit 1; }
  ;;
*) echo "usage: $0 start|stop|kill|resume STATE_DIR" >&2; exit 2 ;;
esac
