#!/usr/bin/env bash
# Configures and builds into ./build (incremental).
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(pwd)}"
jobs=$(nproc 2>/dev/null || echo 2)
if [ ! -f build/build.ninja ]; then
  # QW_CONFIGURE_ARGS: further options for a build folder made here.
  # shellcheck disable=SC2086
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${QW_CONFIGURE_ARGS:-} >/dev/null
fi
cmake --build build -j "$jobs"
