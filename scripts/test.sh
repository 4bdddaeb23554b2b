#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless; prints at
# its end how long the build and the tests took.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install-deps.sh"
started=$(date +%s)
# A build folder made for this run compiles the test programs in batches:
# faster from nothing, slower for an edit (reconfigure with
# -DQW_UNITY=OFF to edit tests in it), and leaves out the benchmarks, which
# no test runs (-DQW_BENCH=ON builds them there too).
if [ ! -f "$here/build/build.ninja" ]; then
  export QW_CONFIGURE_ARGS="-DQW_UNITY=ON -DQW_BENCH=OFF ${QW_CONFIGURE_ARGS:-}"
fi
"$here/scripts/build.sh"
built=$(date +%s)
cd "$here/build"
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc 2>/dev/null || echo 2)
status=0
# Tests labelled x11 need a real X server: each gets an Xvfb of its own
# (scripts/x11-test.sh), so they run side by side with the others.
QW_TEST_OWN_X=1 ctest --output-on-failure -j "$jobs" || status=$?
finished=$(date +%s)
minutes() { printf '%d min %02d s' $(($1 / 60)) $(($1 % 60)); }
echo "Build: $(minutes $((built - started))), tests: $(minutes $((finished - built))), in all: $(minutes $((finished - started))) on $jobs processors."
exit "$status"
