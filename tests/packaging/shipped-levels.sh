#!/usr/bin/env bash
# The Windows installer's list of shipped levels, packaging/windows/shipped-levels.sha256,
# holds every version of every level: the ones in Levels/ now and, where the sources are a git
# work tree, each version of a level in Levels/ that the history holds. A version missing from
# the list would make an upgrade keep that version, untouched by the player, for ever.
#
#   tests/packaging/shipped-levels.sh SOURCE_ROOT
set -euo pipefail
root=$(realpath "${1:?usage: shipped-levels.sh SOURCE_ROOT}")
list="$root/packaging/windows/shipped-levels.sha256"

failed=0
fail() {
  echo "shipped-levels: $*" >&2
  failed=1
}

# The list's lines, "HASH  Levels/NAME", each well formed.
declare -A listed=()
line_number=0
while IFS= read -r line || [[ -n $line ]]; do
  line_number=$((line_number + 1))
  [[ -z $line || $line == '#'* ]] && continue
  if [[ $line =~ ^[0-9a-f]{64}\ \ Levels/[^/\\]+$ ]]; then
    listed[$line]=1
  else
    fail "line $line_number is not 'SHA256  Levels/NAME': $line"
  fi
done <"$list"

# expect NAME HASH: the list holds HASH for Levels/NAME.
expect() {
  [[ -n ${listed["$2  Levels/$1"]-} ]] ||
    fail "Levels/$1 ($3) is not in the list: add '$2  Levels/$1', keeping the lines there"
}

checked=0
for level in "$root"/Levels/*.txt; do
  expect "$(basename "$level")" "$(sha256sum <"$level" | cut -d ' ' -f 1)" "as it is now"
  checked=$((checked + 1))
done
[[ $checked -gt 0 ]] || fail "no level in $root/Levels"

if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  # Each version once: the blobs of Levels/*.txt in every commit that changed Levels/.
  declare -A seen=()
  while read -r commit; do
    while read -r _ _ blob path; do
      [[ $path == Levels/*.txt && -z ${seen["$blob $path"]-} ]] || continue
      seen["$blob $path"]=1
      expect "${path#Levels/}" "$(git -C "$root" cat-file blob "$blob" | sha256sum | cut -d ' ' -f 1)" \
        "as commit ${commit:0:12} has it"
    done < <(git -C "$root" ls-tree "$commit" -- Levels/)
  done < <(git -C "$root" log --format=%H -- Levels)
  echo "shipped-levels: $checked levels now and ${#seen[@]} versions in the history are listed"
else
  echo "shipped-levels: $checked levels now are listed (no git history to read)"
fi
exit "$failed"
