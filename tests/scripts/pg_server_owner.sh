#!/usr/bin/env bash
# A throw-away server goes with the process that started it, however that
# ends: killed at a time limit, with the server's folder already removed, or
# after the server was halted and resumed. A server left behind holds its
# port and memory until the machine restarts; nothing of it stays, its lock
# file beside the folder neither. And it goes with its own owner only: a run
# started right after in the same folder keeps its server.
set -euo pipefail
script=${1:?pg-test-server.sh}
base=$(mktemp -d "${TMPDIR:-/tmp}/qw-pg-owner.XXXXXX")
chmod 0755 "$base"
trap 'kill $owner 2>/dev/null || true; "$script" stop "$base/s" >/dev/null 2>&1 || true; rm -rf "$base"' EXIT

postmaster_of() {
  pgrep -f -x ".*/postgres -D $1/data -k $1 -p .*" || true
}

gone_within() { # seconds folder
  local i
  for ((i = 0; i < $1 * 10; i++)); do
    [ -z "$(postmaster_of "$2")" ] && [ ! -e "$2" ] && [ ! -e "$2.lock" ] && return 0
    sleep 0.1
  done
  return 1
}

check() { # case: what happens before the owner is killed
  sleep 600 & owner=$!
  QW_PG_OWNER_PID=$owner "$script" start "$base/s" >/dev/null
  [ -n "$(postmaster_of "$base/s")" ] || { echo "$1: no server started"; exit 1; }
  case "$1" in
  folder-removed) rm -rf "$base/s" ;;
  resumed) "$script" halt "$base/s"; "$script" resume "$base/s" ;;
  esac
  kill -KILL "$owner"; wait "$owner" 2>/dev/null || true
  gone_within 30 "$base/s" || { echo "$1: the server outlived its owner"; exit 1; }
  echo "$1: the server went with its owner"
}

check plain
check folder-removed
check resumed

# Stopped in its turn (the test command's cleanup), then its owner gone.
sleep 600 & owner=$!
QW_PG_OWNER_PID=$owner "$script" start "$base/s" >/dev/null
"$script" stop "$base/s"
if [ -e "$base/s" ] || [ -e "$base/s.lock" ]; then
  echo "stopped: left $(ls -d "$base"/s*)"; exit 1
fi
kill -KILL "$owner"; wait "$owner" 2>/dev/null || true
gone_within 30 "$base/s" || { echo "stopped: the owner's end left something behind"; exit 1; }
echo "stopped: nothing left"

# The first owner ends, a second start takes the folder before the first
# owner's watcher has seen the end: the second server stays.
sleep 600 & owner=$!
QW_PG_OWNER_PID=$owner "$script" start "$base/s" >/dev/null
kill -KILL "$owner"; wait "$owner" 2>/dev/null || true
sleep 600 & second=$!
QW_PG_OWNER_PID=$second "$script" start "$base/s" >/dev/null \
  || { kill "$second"; echo "next run: the first owner's end took the folder while the second run started"; exit 1; }
sleep 3
if [ -z "$(postmaster_of "$base/s")" ] || [ ! -d "$base/s/data" ]; then
  kill "$second" 2>/dev/null || true
  echo "next run: the first owner's end took the second run's server"; exit 1
fi
owner=$second
kill -KILL "$owner"; wait "$owner" 2>/dev/null || true
gone_within 30 "$base/s" || { echo "next run: the server outlived its owner"; exit 1; }
echo "next run: each server went with its own owner"
