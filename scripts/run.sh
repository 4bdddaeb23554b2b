#!/usr/bin/env bash
# Installs what is missing, builds the program, and starts it on a data root
# (first argument; default: the "data" folder of this checkout). Only the
# program, its libraries and the move tool are built: no tests.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh" qiwu qiwu-move-to-server
root="${1:-$here/data}"
mkdir -p "$root"
exec "$here/build/bin/qiwu" "$root"
