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
built=$(date +%s)
cd "$here/build"
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc 2>/dev/null || echo 2)
status=0
# Tests labelled x11 need a real X server: each gets an Xvfb of its own
# (scripts/x11-test.sh), so they run side by side with the others.
# ctest runs in a process group of its own, ended with this script: a stop
# from outside (a time limit's SIGTERM) reaches every test, and the servers
# and X servers they started go with them.
export QW_TEST_OWN_X=1
setsid ctest --output-on-failure -j "$jobs" &
run=$!
trap 'kill -TERM -- -"$run" 2>/dev/null || true; wait "$run" 2>/dev/null; exit 143' TERM INT HUP
wait "$run" || status=$?
trap - TERM INT HUP
finished=$(date +%s)
minutes() { printf '%d min %02d s' $(($1 / 60)) $(($1 % 60)); }
echo "Build: $(minutes $((built - started))), tests: $(minutes $((finished - built))), in all: $(minutes $((finished - started))) on $jobs processors."
exit "$status"
