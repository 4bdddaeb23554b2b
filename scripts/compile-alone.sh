#!/usr/bin/env bash
# Compiles source files each on its own (syntax only), with the flags of the
# batch that build/ compiles them in: a file that uses what only the files
# before it in its batch include fails here, not later in another's change
# when the batches shift. Files compiled alone in build/ anyway are left out.
#   compile-alone.sh            the files changed from main (or origin/main),
#                               committed or not, new ones too, and those that
#                               include a header changed; nothing on main itself
#   compile-alone.sh --all      every file of every batch
#   compile-alone.sh FILE...    the files named
# Needs a built build/ (its precompiled headers and moc files).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
commands=build/compile_commands.json
[ -f "$commands" ] || { echo "compile-alone.sh: no $commands: build first (scripts/build.sh)" >&2; exit 2; }

# The command of each batch, by its file.
declare -A batch_command batch_dir
dir="" command=""
while IFS= read -r line; do
  case "$line" in
    *'"directory": "'*) dir=${line#*\"directory\": \"}; dir=${dir%\",} ;;
    *'"command": "'*) command=${line#*\"command\": \"}; command=${command%\",} ;;
    *'"file": "'*'/Unity/unity_'*)
      file=${line#*\"file\": \"}; file=${file%\"*}
      command=${command//\\\\/$'\x01'}; command=${command//\\\"/\"}; command=${command//$'\x01'/\\}
      batch_command[$file]=$command
      batch_dir[$file]=$dir ;;
  esac
done <"$commands"
# A folder configured without batches compiles every file on its own.
[ ${#batch_command[@]} -gt 0 ] || exit 0

files=()
if [ "${1:-}" = "--all" ]; then
  mapfile -t files < <(cat "${!batch_command[@]}" | sed -n 's/^#include "\(.*\)"$/\1/p' | sort -u)
elif [ $# -gt 0 ]; then
  for f in "$@"; do files+=("$(readlink -f "$f")"); done
else
  base=$(git merge-base HEAD main 2>/dev/null || git merge-base HEAD origin/main 2>/dev/null || true)
  [ -n "$base" ] || exit 0
  mapfile -t changed < <({ git diff --name-only --diff-filter=AMR "$base"; git ls-files --others --exclude-standard; } \
                         | grep -E '\.(cpp|h)$' | sort -u)
  for f in "${changed[@]}"; do
    [ -f "$f" ] || continue
    case "$f" in
      *.cpp) files+=("$here/$f") ;;
      # A header that no longer includes something leaves its includers to.
      # Named from the top ("frame/data/Table.h"), from tests/ ("support/..."),
      # or from beside it.
      *.h) while IFS= read -r user; do files+=("$here/$user"); done \
             < <({ git grep -l -F -e "#include \"$f\"" -e "#include \"${f#tests/}\"" -- '*.cpp'
                   git grep -l -F "#include \"${f##*/}\"" -- "${f%/*}/*.cpp"; } 2>/dev/null || true) ;;
    esac
  done
  [ ${#files[@]} -gt 0 ] || exit 0
  mapfile -t files < <(printf '%s\n' "${files[@]}" | sort -u)
fi

out=$(mktemp -d "${TMPDIR:-/tmp}/qw-alone.XXXXXX")
trap 'rm -rf "$out"' EXIT
jobs=$(nproc 2>/dev/null || echo 2)
n=0 checked=0
for f in "${files[@]}"; do
  [ -f "$f" ] || continue
  unity=$(grep -l -F -x "#include \"$f\"" "${!batch_command[@]}" 2>/dev/null | head -n1 || true)
  [ -n "$unity" ] || continue
  # The batch's flags, for the one file, without its object and dependency files.
  cmd=${batch_command[$unity]}
  cmd=$(sed -E -e 's# -o [^ ]+# -fsyntax-only#' -e 's# -MD##' -e 's# -MT [^ ]+##' -e 's# -MF [^ ]+##' <<<"$cmd")
  cmd="${cmd% -c *} $f"
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  n=$((n + 1)) checked=$((checked + 1))
  ( cd "${batch_dir[$unity]}" && sh -c "$cmd" >"$out/$n.log" 2>&1 || { echo "$f" >"$out/$n.failed"; } ) &
done
wait
status=0
for failed in "$out"/*.failed; do
  [ -e "$failed" ] || continue
  status=1
  echo "Does not compile on its own: $(cat "$failed")"
  cat "${failed%.failed}.log"
done
[ "$status" -eq 0 ] && [ "$checked" -gt 0 ] && echo "Compiled on their own: $checked files."
exit "$status"
