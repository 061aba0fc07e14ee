#!/usr/bin/env bash
# The committed icons under packaging/icons are what packaging/make-icons draws from the
# committed tiles, pixel for pixel, at every size it draws.
#
#   tests/packaging/icons-match.sh SOURCE_ROOT
set -euo pipefail
root=$(realpath "${1:?usage: icons-match.sh SOURCE_ROOT}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$root/packaging/make-icons" "$work"
failed=0
for drawn in "$work"/*.png; do
  name=$(basename "$drawn")
  committed="$root/packaging/icons/$name"
  if [[ ! -f "$committed" ]]; then
    echo "icons-match: packaging/icons/$name is missing" >&2
    failed=1
  elif [[ "$(identify -format '%wx%h' "$committed")" != "$(identify -format '%wx%h' "$drawn")" ]] ||
    ! cmp -s <(convert "$committed" rgba:-) <(convert "$drawn" rgba:-); then
    echo "icons-match: packaging/icons/$name differs from what make-icons draws" >&2
    failed=1
  fi
done
# The Windows icon holds the same pictures, so it is compared as made.
cmp -s "$work/tovalen.ico" "$root/packaging/icons/tovalen.ico" ||
  { echo "icons-match: packaging/icons/tovalen.ico differs from what make-icons makes" >&2; failed=1; }
for committed in "$root"/packaging/icons/*.png; do
  [[ -f "$work/$(basename "$committed")" ]] ||
    { echo "icons-match: make-icons draws no $(basename "$committed")" >&2; failed=1; }
done
exit "$failed"
