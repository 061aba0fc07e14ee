#!/usr/bin/env bash
# The shipped levels are exactly what their maps build, and each has a winning scenario.
#
#   tests/levels/match-maps.sh SOURCE_ROOT
#
# Fails when a level file differs from its map's output or has no map (or a map no level),
# or when a level has no tests/scenarios/level-NN.script that loads it and is expected to win
# without losing a life.
set -euo pipefail
root=$(realpath "${1:?usage: match-maps.sh SOURCE_ROOT}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
"$root/tools/levels/make-levels" "$work/built"
if ! diff -r --brief "$root/Levels" "$work/built"; then
  echo "match-maps: Levels/ differs from what tools/levels/make-levels builds" >&2
  failed=1
fi

for level in "$root"/Levels/*.txt; do
  name=$(basename "$level")
  scenario="$root/tests/scenarios/level-${name%%-*}"
  if ! grep -qx "choose Levels/$name" "$scenario.script" 2>/dev/null; then
    echo "match-maps: no scenario $(basename "$scenario").script loads Levels/$name" >&2
    failed=1
  elif ! grep -qx 'message "Well Done You Have Won!!!"' "$scenario.expected" ||
    grep -q 'message "Go away and cry cos u r dead!"' "$scenario.expected"; then
    echo "match-maps: $(basename "$scenario").expected does not win Levels/$name without a death" >&2
    failed=1
  fi
done
exit "$failed"
