#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on a data root
# (first argument; default: the "data" folder of this checkout).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh"
root="${1:-$here/data}"
mkdir -p "$root"
exec "$here/build/bin/qiwu" "$root"
