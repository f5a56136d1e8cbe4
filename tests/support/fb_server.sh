#!/usr/bin/env bash
# Starts or stops the throwaway Firebird server of the tests: the packaged server
# binary run by the current user, with its own configuration, security database and
# lock folder in a temporary folder, listening on a free loopback port. The system
# service is not used.
#   fb_server.sh start STATE_DIR   -> writes STATE_DIR/fb_port
#   fb_server.sh stop STATE_DIR
#   fb_server.sh kill STATE_DIR     -> the server killed at once, files kept (a server lost mid-run)
#   fb_server.sh resume STATE_DIR   -> starts the killed server again on the same port
set -euo pipefail
cmd=$1
state=$2
mkdir -p "$state"
server=/usr/sbin/firebird
root=$(ls -d /usr/lib/*/firebird/3.0 /usr/lib/firebird/3.0 2>/dev/null | head -n 1 || true)
[ -x "$server" ] && [ -n "$root" ] || { echo "Firebird 3 server not found (package firebird3.0-server)" >&2; exit 1; }
password=pivotlane

# The server and the embedded tools read their configuration from the folder named by
# FIREBIRD and keep their locks in FIREBIRD_LOCK; the rest comes from the package.
fb_env() {
  local dir=$1
  shift
  env FIREBIRD="$dir" FIREBIRD_LOCK="$dir/lock" FIREBIRD_MSG="$dir" "$@"
}

# A process that has ended may stay a zombie until its new parent reaps it: it counts
# as gone.
running() {
  local st
  st=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) || return 1
  [ -n "$st" ] && [ "$st" != Z ] && [ "$st" != X ]
}

alive() {
  local pid
  pid=$(cat "$1/pid" 2>/dev/null) || return 1
  running "$pid"
}

run_server() {
  local dir=$1 port=$2
  # Its output goes to a file, so that nothing waits for it to close.
  # (env, not a shell function: $! is then the server itself.)
  env FIREBIRD="$dir" FIREBIRD_LOCK="$dir/lock" FIREBIRD_MSG="$dir" "$server" >>"$dir/server.log" 2>&1 </dev/null &
  echo $! >"$dir/pid"
  # Ready when the port takes connections.
  local deadline=$((SECONDS + 60))
  while [ $SECONDS -lt $deadline ] && alive "$dir"; do
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then return 0; fi
    sleep 0.05
  done
  echo "the Firebird test server did not start on 127.0.0.1:$port" >&2
  cat "$dir/server.log" >&2
  return 1
}

end_server() {
  local dir=$1 signal=$2 pid
  pid=$(cat "$dir/pid" 2>/dev/null) || return 0
  kill -"$signal" "$pid" 2>/dev/null || true
  # A few seconds for a clean shutdown; nothing of it is kept, so then it is killed.
  local deadline=$((SECONDS + 5))
  while running "$pid" && [ $SECONDS -lt $deadline ]; do sleep 0.05; done
  if running "$pid"; then
    kill -KILL "$pid" 2>/dev/null || true
    while running "$pid"; do sleep 0.05; done
  fi
  rm -f "$dir/pid"
}

case "$cmd" in
start)
  if [ -f "$state/fb_port" ] && [ -d "$(cat "$state/fb_dir" 2>/dev/null)" ]; then
    bash "$0" stop "$state" || true
  fi
  dir=$(mktemp -d /tmp/wb-fb.XXXXXX)
  chmod 755 "$dir"
  mkdir "$dir/lock"
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])' 2>/dev/null || echo $((20000 + RANDOM % 20000)))
  for f in firebird.msg plugins UDF lib; do
    [ -e "$root/$f" ] && ln -s "$root/$f" "$dir/$f"
  done
  # The character sets' module is found under the root folder by a name that must not
  # lead through a link: a copy.
  mkdir "$dir/intl"
  cp "$root"/intl/* "$dir/intl/"
  cp "$root/plugins.conf" "$dir/plugins.conf"
  cat >"$dir/firebird.conf" <<CONF
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $dir/security3.fdb
UdfAccess = None
ServerMode = Super
CONF
  echo "security.db = $dir/security3.fdb" >"$dir/databases.conf"
  # SYSDBA with the test password, made through the embedded engine before the server
  # opens the security database.
  fb_env "$dir" isql-fb -q -user SYSDBA >"$dir/security.log" 2>&1 <<SQL || { cat "$dir/security.log" >&2; exit 1; }
SET BAIL ON;
CREATE DATABASE '$dir/security3.fdb';
CREATE USER SYSDBA PASSWORD '$password' USING PLUGIN Srp;
COMMIT;
SQL
  run_server "$dir" "$port"
  echo "$port" >"$state/fb_port"
  echo "$dir" >"$state/fb_dir"
  echo "Firebird test server on 127.0.0.1:$port ($dir)"
  ;;
stop)
  dir=$(cat "$state/fb_dir" 2>/dev/null || true)
  if [ -n "$dir" ] && [ -d "$dir" ]; then
    end_server "$dir" TERM
    rm -rf "$dir"
  fi
  rm -f "$state/fb_port" "$state/fb_dir"
  ;;
kill)
  end_server "$(cat "$state/fb_dir")" KILL
  ;;
resume)
  dir=$(cat "$state/fb_dir")
  alive "$dir" || run_server "$dir" "$(cat "$state/fb_port")"
  ;;
*) echo "usage: $0 start|stop|kill|resume STATE_DIR" >&2; exit 2 ;;
esac
