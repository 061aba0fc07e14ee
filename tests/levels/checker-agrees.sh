#!/usr/bin/env bash
# The level checker finds every shipped level winnable, and the winning sequence each level's
# scenario keeps is no shorter than the checker's shortest.
#
#   tests/levels/checker-agrees.sh TOVALEN_CHECK SOURCE_ROOT
#
# The kept sequence is the scenario's key lines (tests/scenarios/level-NN.script). The search
# may take longer than the checker's default limit in a sanitizer build, so it gets more time.
set -euo pipefail
check=$(realpath "${1:?usage: checker-agrees.sh TOVALEN_CHECK SOURCE_ROOT}")
root=$(realpath "${2:?usage: checker-agrees.sh TOVALEN_CHECK SOURCE_ROOT}")
cd "$root"

failed=0
for level in Levels/*.txt; do
  name=$(basename "$level")
  script="tests/scenarios/level-${name%%-*}.script"
  status=0
  report=$("$check" --max-seconds 120 "$level") || status=$?
  shortest=$(sed -n 's/^.*: winnable in \([0-9]*\) key presses.*$/\1/p' <<<"$report")
  if [[ "$status" != 0 || -z "$shortest" ]] || grep -q 'maybe not the shortest' <<<"$report"; then
    echo "checker-agrees: $level is not reported winnable with a shortest sequence:" >&2
    echo "$report" >&2
    failed=1
    continue
  fi
  kept=$(grep -c '^key ' "$script" || true)
  if ((kept < shortest)); then
    echo "checker-agrees: $script wins $level in $kept keys, but the checker's shortest is $shortest" >&2
    failed=1
  fi
done
exit "$failed"
