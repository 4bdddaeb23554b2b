#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need.
# Skips apt entirely when everything is already there. The program is built
# with clang 16 (Debian's default clang, 14, lacks the standard library
# support the program needs). With --fuzz, also what the fuzz build (fuzz/)
# needs besides: libFuzzer and the sanitizers' run-time libraries, and the
# symbolizer that names the functions of a crash's stack.
set -euo pipefail

PACKAGES=(
  build-essential clang-16 cmake ninja-build ccache pkg-config lld
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql libpq-dev postgresql libgl-dev qt6-translations-l10n
  libxlsxwriter-dev libminizip-dev zlib1g-dev libsqlite3-dev libssl-dev
  libbenchmark-dev
  fonts-noto-cjk fonts-wqy-microhei
  xvfb xauth xdotool x11-utils openbox
  poppler-utils unzip procps
  pxlib1 pxlib-dev
)
if [ "${1:-}" = "--fuzz" ]; then
  PACKAGES+=(libclang-rt-16-dev llvm-16)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
