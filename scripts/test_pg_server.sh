#!/usr/bin/env bash
# A throwaway PostgreSQL server for the tests.
#
# usage: scripts/test_pg_server.sh start DIR
#        scripts/test_pg_server.sh stop DIR
#
# start makes a fresh cluster in DIR (created when missing; it must be empty)
# that listens only on 127.0.0.1, on a port that was free, with one
# superuser, qxcgl_test, who logs in over TCP with a random password
# (scram-sha-256). It writes DIR/env, which exports what the tests read:
#   QXCGL_TEST_PG_HOST QXCGL_TEST_PG_PORT QXCGL_TEST_PG_USER QXCGL_TEST_PG_PASSWORD
# and prints its name. Started by root, the server runs as `nobody`, the
# owner of DIR (PostgreSQL refuses to run as root).
#
# stop stops the server and removes DIR; it does nothing to a directory
# that start did not make, and nothing when the server is gone already.
set -euo pipefail

command=${1:-}
dir=${2:-}
if [ -z "$dir" ] || { [ "$command" != start ] && [ "$command" != stop ]; }; then
  echo "usage: scripts/test_pg_server.sh start|stop DIR" >&2
  exit 2
fi

marker=.qxcgl-test-pg
user=qxcgl_test

# The newest installed server's programs.
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$bin" ] || [ ! -x "$bin/pg_ctl" ]; then
  echo "test_pg_server: no PostgreSQL server under /usr/lib/postgresql (install postgresql)" >&2
  exit 1
fi

owner=""
[ "$(id -u)" -eq 0 ] && owner=nobody
as_owner() {
  if [ -n "$owner" ]; then
    runuser -u "$owner" -- "$@"
  else
    "$@"
  fi
}

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

stop() {
  [ -e "$dir/$marker" ] || return 0
  if [ -f "$dir/data/postmaster.pid" ]; then
    as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
}

start() {
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  if [ -n "$(ls -A "$dir")" ]; then
    echo "test_pg_server: $dir is not empty" >&2
    exit 1
  fi
  touch "$dir/$marker"
  [ -n "$owner" ] && chown "$owner" "$dir"
  chmod 700 "$dir"
  if ! as_owner test -w "$dir"; then
    echo "test_pg_server: the server's user cannot reach $dir (choose a directory under /tmp)" >&2
    exit 1
  fi

  local password
  password=$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')
  (umask 077 && printf '%s\n' "$password" >"$dir/pwfile")
  [ -n "$owner" ] && chown "$owner" "$dir/pwfile"
  if ! as_owner "$bin/initdb" -D "$dir/data" -U "$user" --pwfile="$dir/pwfile" -E UTF8 \
      --no-locale --auth-local=trust --auth-host=scram-sha-256 >"$dir/initdb.log" 2>&1; then
    cat "$dir/initdb.log" >&2
    exit 1
  fi
  rm -f "$dir/pwfile"

  # A port can be taken between choosing and listening: try a few.
  local port attempt
  for attempt in 1 2 3 4 5; do
    port=$(free_port)
    if as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
        -o "-c listen_addresses=127.0.0.1 -c port=$port -c unix_socket_directories=$dir -c fsync=off" \
        start >/dev/null 2>&1; then
      {
        echo "export QXCGL_TEST_PG_HOST=127.0.0.1"
        echo "export QXCGL_TEST_PG_PORT=$port"
        echo "export QXCGL_TEST_PG_USER=$user"
        echo "export QXCGL_TEST_PG_PASSWORD=$password"
      } >"$dir/env"
      chmod 600 "$dir/env"
      echo "$dir/env"
      return 0
    fi
  done
  echo "test_pg_server: the server did not start:" >&2
  tail -n 20 "$dir/server.log" >&2 || true
  exit 1
}

"$command"
