#!/usr/bin/env bash
# Runs one test program that needs a real X server. With QW_TEST_OWN_X set
# (scripts/test.sh sets it) it gets an Xvfb of its own, so that tests run
# side by side cannot take each other's focus or stack windows over each
# other's; otherwise it runs on the X server of DISPLAY as it is.
#   x11-test.sh <test program> [arguments...]
set -euo pipefail
if [ -z "${QW_TEST_OWN_X:-}" ]; then
  exec "$@"
fi
log=$(mktemp "${TMPDIR:-/tmp}/qw-xvfb.XXXXXX")
# The server picks a free display itself and writes its number when it
# accepts clients (no race between tests started together, unlike
# xvfb-run -a). Without -noreset it resets when its last client leaves, and
# a client that connects during the reset is refused.
exec {numbers}< <(exec Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1280x1024x24 \
                    3>&1 >"$log" 2>&1 </dev/null)
server=$!
display=""
read -r -t 60 -u "$numbers" display || true
exec {numbers}<&-
if ! [[ "$display" =~ ^[0-9]+$ ]]; then
  echo "Xvfb did not start:" >&2
  cat "$log" >&2
  kill "$server" 2>/dev/null || true
  rm -f "$log"
  exit 1
fi
rm -f "$log"
# The test program takes this process's place; the watcher stops the server
# once it has ended, however it ends (also when killed at its time limit).
# Neither keeps the test's output open, or ctest would wait for them.
me=$$
( trap '' INT TERM HUP
  while kill -0 "$me" 2>/dev/null; do sleep 0.2; done
  kill "$server" 2>/dev/null || true ) </dev/null >/dev/null 2>&1 &
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb
exec "$@"
