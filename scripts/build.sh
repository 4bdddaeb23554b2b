#!/usr/bin/env bash
# Configures and builds into ./build (incremental): every target, or only the
# targets named as arguments. The run command and the test command share
# this one build folder and its one configuration, so that the tests prove
# the very build the program starts from.
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(pwd)}"
jobs=$(nproc 2>/dev/null || echo 2)
if [ ! -f build/build.ninja ]; then
  # clang compiles this code base in about half the time of gcc: its
  # precompiled headers load lazily. The files of each library and test
  # program are compiled eight at a time (QW_UNITY), which halves a fresh
  # build; an edit recompiles its batch. A folder reconfigured with
  # -DQW_UNITY=OFF (kept by later runs) compiles each file on its own, which
  # shows a file that forgets an include.
  # QW_CONFIGURE_ARGS: further options for a build folder made here.
  # shellcheck disable=SC2086
  CC="${CC:-clang-16}" CXX="${CXX:-clang++-16}" \
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQW_BENCH=OFF -DQW_UNITY=ON \
    ${QW_CONFIGURE_ARGS:-} >/dev/null
fi
if [ $# -gt 0 ]; then
  cmake --build build -j "$jobs" --target "$@"
else
  cmake --build build -j "$jobs"
fi
