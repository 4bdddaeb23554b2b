#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless; prints at
# its end how long the build and the tests took.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install-deps.sh"
started=$(date +%s)
# The build folder and configuration of the run command (scripts/build.sh),
# with every test program besides.
"$here/scripts/build.sh"
status=0
# The build compiles files in batches: the files changed from main are
# compiled once more each on its own, so that one that forgets an include
# fails now rather than in another's change when the batches shift.
"$here/scripts/compile-alone.sh" || status=1
built=$(date +%s)
cd "$here/build"
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc 2>/dev/null || echo 2)
# Tests labelled x11 need a real X server: each gets an Xvfb of its own
# (scripts/x11-test.sh), so they run side by side with the others.
# ctest runs in a process group of its own, ended with this script: a stop
# from outside (a time limit's SIGTERM) reaches every test, and the servers
# and X servers they started go with them.
export QW_TEST_OWN_X=1
# The tests' home, XDG and temporary folders lie in a folder of this run,
# removed at its end; each test program makes its own inside it
# (tests/main/TestMain.cpp). What is left there once the tests have ended was
# written outside a test's own folders: the run fails and names it.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/qw-run.XXXXXX")
mkdir "$scratch/home" "$scratch/tmp" "$scratch/run"
# Test servers run as postgres under the superuser: their folders in tmp
# must be reachable.
chmod 0755 "$scratch"
chmod 1777 "$scratch/tmp"
chmod 0700 "$scratch/run"
if [ -z "${XAUTHORITY:-}" ] && [ -f "${HOME:-/nonexistent}/.Xauthority" ]; then
  export XAUTHORITY="$HOME/.Xauthority"
fi
HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" XDG_CACHE_HOME="$scratch/home/.cache" \
  XDG_DATA_HOME="$scratch/home/.local/share" XDG_STATE_HOME="$scratch/home/.local/state" \
  XDG_RUNTIME_DIR="$scratch/run" TMPDIR="$scratch/tmp" \
  setsid ctest --output-on-failure -j "$jobs" &
run=$!
trap 'kill -TERM -- -"$run" 2>/dev/null || true; wait "$run" 2>/dev/null; rm -rf "$scratch"; exit 143' TERM INT HUP
wait "$run" || status=$?
trap - TERM INT HUP
rmdir "$scratch/home" "$scratch/tmp" "$scratch/run" 2>/dev/null || true
left=$(find "$scratch" -mindepth 1 -maxdepth 3 | sed "s|^$scratch/||" | sort | head -n 40)
if [ -n "$left" ]; then
  echo "Left by the tests outside their own folders (home, tmp, run of this run):"
  echo "$left"
  status=1
fi
rm -rf "$scratch"
finished=$(date +%s)
minutes() { printf '%d min %02d s' $(($1 / 60)) $(($1 % 60)); }
echo "Build: $(minutes $((built - started))), tests: $(minutes $((finished - built))), in all: $(minutes $((finished - started))) on $jobs processors."
exit "$status"
