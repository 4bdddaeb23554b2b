#!/usr/bin/env bash
# A throw-away PostgreSQL server for the tests: `start DIR [PASSWORD_FILE]`
# makes a cluster in DIR (replacing whatever is there) that listens only on a
# Unix socket in DIR, asking user qw for the password in PASSWORD_FILE when
# one is given; `stop DIR` stops it and removes DIR; `halt DIR` stops it at
# once as a crash would, keeping its data, and `resume DIR` starts it again.
# initdb refuses to run as root, so as root the server runs as the
# unprivileged "postgres" user of Debian's package (or a system user made for it).
# A started server lives no longer than the process that asked for it
# (QW_PG_OWNER_PID, else the caller: ctest or the test program): however
# that ends, also killed at a time limit, a watcher stops the server and
# removes its folder; `stop DIR TOKEN` leaves alone a DIR that another
# start has taken since (a later run may have the same DIR). A stop leaves
# nothing of DIR behind, its lock file DIR.lock neither.
set -euo pipefail
cmd=${1:?start|stop|halt|resume}
dir=${2:?folder}
pwfile=${3:-}
token_file="$dir/run.token"
port=5432

# The server outlives this script: it must not keep descriptors the caller
# holds (a lock file held around a test run would stay locked for good).
close_inherited_fds() {
  local fd
  for fd in $(ls /proc/$$/fd); do
    [ "$fd" -gt 2 ] && eval "exec $fd>&-" 2>/dev/null || true
  done
}

# A start and a watcher's stop of one folder take turns: a watcher waking up
# in the middle of a new run's start would remove the folder under it. The
# lock is held on descriptor 9, which no program started here keeps (the
# server outlives this script). A stop removes the lock file while it holds
# it: whoever was waiting on that file meanwhile holds nothing, and takes the
# file now there instead.
owner_pid=${QW_PG_OWNER_PID:-$PPID}
lock_dir() {
  while :; do
    exec 9>>"$dir.lock"
    flock 9
    [ "$(stat -L -c %d:%i /dev/fd/9)" = "$(stat -c %d:%i "$dir.lock" 2>/dev/null)" ] && return
    exec 9>&-
  done
}
if [ "$cmd" = start ] || [ "$cmd" = stop ]; then
  close_inherited_fds
  lock_dir
fi

bindir=""
for d in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
  [ -x "$d/initdb" ] && { bindir=$d; break; }
done
[ -n "$bindir" ] || bindir=$(dirname "$(command -v initdb || echo /usr/bin/initdb)")

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u "$owner" -- "$@"
  else
    "$@"
  fi
}

owner=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
  owner=postgres
  if ! id -u "$owner" >/dev/null 2>&1; then
    owner=qwpgtest
    id -u "$owner" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$owner"
  fi
fi

# The postmasters serving DIR, found by their socket folder: the data folder
# may be gone already, and a resumed server has a new process number.
servers_of_dir() {
  local p args
  for p in $(pgrep -x postgres 2>/dev/null || true); do
    mapfile -d '' -t args 2>/dev/null <"/proc/$p/cmdline" || continue
    local i
    for ((i = 0; i + 1 < ${#args[@]}; i++)); do
      if [ "${args[$i]}" = "-k" ] && [ "${args[$((i + 1))]}" = "$dir" ]; then
        echo "$p"
        break
      fi
    done
  done
}

watch_owner() {
  local owner_pid=$1 token=$2
  # Its own session, and deaf to the signals that end the run: it must
  # outlive a kill of the test command's process group.
  setsid -f bash -c '
    trap "" INT TERM HUP
    owner=$1 script=$2 dir=$3 token=$4
    while kill -0 "$owner" 2>/dev/null; do sleep 1; done
    exec "$script" stop "$dir" "$token"
  ' watcher "$owner_pid" "$(readlink -f "$0")" "$dir" "$token" </dev/null >/dev/null 2>&1 9>&-
}

stop_server() {
  if [ -f "$dir/data/postmaster.pid" ]; then
    as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate -w -t 30 stop >/dev/null 2>&1 || true
  fi
  local p left tries
  for p in $(servers_of_dir); do
    kill -QUIT "$p" 2>/dev/null || true
  done
  for ((tries = 0; tries < 300; tries++)); do
    left=$(servers_of_dir)
    [ -z "$left" ] && break
    sleep 0.1
  done
  [ -n "$left" ] && kill -KILL $left 2>/dev/null || true
  rm -rf "$dir"
}

# The lock file goes with the folder, still held (see lock_dir).
drop_lock() {
  rm -f "$dir.lock"
}

start_server() {
  # Flushing to disk buys nothing for a cluster thrown away after the run; a
  # commit still reaches the log before it is reported, so a halt keeps it.
  as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 120 start \
    -o "-k $dir -p $port -c listen_addresses= -c fsync=off -c full_page_writes=off -c wal_level=minimal -c max_wal_senders=0 -c max_connections=400 -c shared_buffers=64MB" \
    >/dev/null 9>&- || { cat "$dir/server.log" >&2; exit 1; }
}

case "$cmd" in
start)
  stop_server
  mkdir -p "$dir"
  [ "$(id -u)" -eq 0 ] && chown "$owner" "$dir"
  chmod 0755 "$dir"
  token=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  echo "$token" >"$token_file"
  auth=(-A trust)
  if [ -n "$pwfile" ]; then
    # initdb reads the file as the server's user.
    install -m 0600 "$pwfile" "$dir/pw"
    [ "$(id -u)" -eq 0 ] && chown "$owner" "$dir/pw"
    auth=(--auth=scram-sha-256 "--pwfile=$dir/pw")
  fi
  as_owner "$bindir/initdb" -D "$dir/data" -U qw "${auth[@]}" -E UTF8 --no-locale --no-sync >"$dir/initdb.log" 2>&1 \
    || { cat "$dir/initdb.log" >&2; exit 1; }
  start_server
  watch_owner "$owner_pid" "$token"
  if [ -n "$pwfile" ]; then
    PGPASSWORD=$(head -n1 "$dir/pw") "$bindir/createdb" -h "$dir" -p "$port" -U qw qiwu
    rm -f "$dir/pw"
  else
    "$bindir/createdb" -h "$dir" -p "$port" -U qw qiwu
  fi
  echo "PostgreSQL test server on $dir"
  ;;
stop)
  # The watcher of an ended run, and the folder another run's by now. A
  # folder removed under a running server still has that server stopped.
  if [ -n "${3:-}" ] && [ -f "$token_file" ] && [ "$(cat "$token_file" 2>/dev/null)" != "$3" ]; then
    exit 0
  fi
  stop_server
  drop_lock
  ;;
halt)
  as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate -w -t 60 stop >/dev/null
  ;;
resume)
  start_server
  ;;
*)
  echo "usage: $0 start|stop|halt|resume DIR [PASSWORD_FILE]" >&2
  exit 2
  ;;
esac
