#!/usr/bin/env bash
# Fails when a shared library leaves a symbol undefined once the libraries it
# links are loaded (ldd -r). Such a library calls into one it does not link,
# a folder built after it: it works only in a program that happens to link
# that folder too, and stops any other program. The folders' static archives
# are checked through their link checks, a shared object made of each whole
# archive (cmake/QiwuTargets.cmake). The hooks of a sanitizer, which the
# program's own runtime provides, are not counted.
#   check-undefined-symbols.sh <library>...
set -euo pipefail
if [ "$#" -eq 0 ]; then
  echo "no library to check" >&2
  exit 1
fi
status=0
for lib in "$@"; do
  if ! out=$(LC_ALL=C ldd -r "$lib" 2>&1); then
    printf '%s: ldd failed\n%s\n' "$lib" "$out"
    status=1
    continue
  fi
  bad=$(grep -E 'undefined symbol:|not found' <<<"$out" |
        grep -Ev 'undefined symbol: _*(asan|ubsan|lsan|tsan|msan|sanitizer|sancov)_' || true)
  if [ -n "$bad" ]; then
    echo "$lib:"
    if command -v c++filt >/dev/null; then
      c++filt <<<"$bad"
    else
      echo "$bad"
    fi
    status=1
  fi
done
exit "$status"
