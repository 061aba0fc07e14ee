#!/usr/bin/env bash
# The checker's wins in a link's letters replay through tovalen-script's `keys` exactly as the
# same wins given key by key: the same transcript, ending in the win message, and the same final
# world, for the shortest and the safest win of every shipped level.
#
#   tests/levels/link-keys-agree.sh TOVALEN_CHECK TOVALEN_SCRIPT SOURCE_ROOT
set -euo pipefail
usage="usage: link-keys-agree.sh TOVALEN_CHECK TOVALEN_SCRIPT SOURCE_ROOT"
check=$(realpath "${1:?$usage}")
runner=$(realpath "${2:?$usage}")
root=$(realpath "${3:?$usage}")
cd "$root"

# The virtual-key code of each key name the checker prints.
declare -A codes=([Left]=37 [Up]=38 [Right]=39 [Down]=40 [C]=67 [V]=86)

# Runs the level's win through the runner; $2 is the script's lines for the keys.
replay() {
  printf 'seed 3\nanswer 1\nshow\nchoose %s\nmenu Load1\n%s\ndump\n' "$1" "$2" | "$runner"
}

failed=0
for level in Levels/*.txt; do
  report=$("$check" "$level")
  for kind in "" "safest "; do
    names=$(sed -n "s/^.*: ${kind}keys: //p" <<<"$report")
    letters=$(sed -n "s/^.*: ${kind}link keys: //p" <<<"$report")
    [[ -z "$names" && -z "$kind" ]] && { echo "link-keys-agree: no win for $level" >&2; failed=1; }
    [[ -z "$names" ]] && continue
    by_code=""
    for name in $names; do by_code+="key ${codes[$name]}"$'\n'; done
    by_letter=$(replay "$level" "keys $letters")
    if [[ "$by_letter" != "$(replay "$level" "$by_code")" ]]; then
      echo "link-keys-agree: ${kind}link keys $letters of $level play differently from $names" >&2
      failed=1
    elif ! grep -q '^message "Well Done You Have Won!!!"$' <<<"$by_letter"; then
      echo "link-keys-agree: ${kind}link keys $letters do not win $level" >&2
      failed=1
    fi
  done
done
exit "$failed"
