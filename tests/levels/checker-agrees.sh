#!/usr/bin/env bash
# The level checker finds every shipped level winnable without losing a life, and the winning
# sequence each level's scenario keeps (which loses none) is no shorter than the checker's
# shortest win, nor than its safest win.
#
#   tests/levels/checker-agrees.sh TOVALEN_CHECK SOURCE_ROOT
#
# The kept sequence is the scenario's key lines (tests/scenarios/level-NN.script). The search is
# bounded by a number of states, not by time, so a level gives the same answer on any machine;
# the bound is a few times what the largest shipped level needs.
set -euo pipefail
check=$(realpath "${1:?usage: checker-agrees.sh TOVALEN_CHECK SOURCE_ROOT}")
root=$(realpath "${2:?usage: checker-agrees.sh TOVALEN_CHECK SOURCE_ROOT}")
cd "$root"
max_states=150000

# The number of key presses in the report line starting with "$1 in ".
presses() {
  sed -n "s/^.*: $1 in \([0-9]*\) key presses.*\$/\1/p" <<<"$2"
}

failed=0
for level in Levels/*.txt; do
  name=$(basename "$level")
  script="tests/scenarios/level-${name%%-*}.script"
  status=0
  report=$("$check" --max-states "$max_states" "$level") || status=$?
  shortest=$(presses winnable "$report")
  safest=$(presses 'safest win' "$report")
  if [[ "$status" != 0 || -z "$shortest" ]] || grep -q 'maybe not the s\|not known' <<<"$report"; then
    echo "checker-agrees: $level is not reported winnable with a shortest and a safest win:" >&2
    echo "$report" >&2
    failed=1
    continue
  fi
  # Without a safest line the shortest win is the safest.
  safe_line=$(grep ': safest win in \|: winnable in ' <<<"$report" | tail -n 1)
  if [[ "$safe_line" != *"losing no lives" ]]; then
    echo "checker-agrees: the checker finds no win of $level that loses no lives:" >&2
    echo "$report" >&2
    failed=1
  fi
  kept=$(grep -c '^key ' "$script" || true)
  if ((kept < shortest)) || { [[ -n "$safest" ]] && ((kept < safest)); }; then
    echo "checker-agrees: $script wins $level in $kept keys without a death, but the checker's" \
      "shortest is $shortest and its safest ${safest:-the same}" >&2
    failed=1
  fi
done
exit "$failed"
