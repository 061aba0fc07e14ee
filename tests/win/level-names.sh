#!/usr/bin/env bash
# Level names as Windows takes them, through tovalen-script.exe under Wine: a name of 250
# characters saves and loads back, as on Linux; one longer than Windows takes (255 with its
# ".txt") is "Invalid filename" on save and on load; a device given as a level (NUL, and
# nul.txt, a name Windows keeps for it) is refused as a folder is, "File access denied", without
# reading it. (CON is left out: whether it opens at all depends on the program's console.)
#
# usage: level-names.sh BUILD_WIN SOURCE_ROOT
set -euo pipefail
build=$(realpath "$1")
root=$(realpath "$2")
# shellcheck source=tests/win/support/wine.sh
source "$root/tests/win/support/wine.sh"

work=$(mktemp -d)
trap 'stop_prefix; rm -rf "$work"' EXIT
fresh_prefix "$build/wine-level-names"
runner="$work/tovalen-script-wine"
write_wine_runner "$build/script/tovalen-script.exe" "$runner"

cwd="$work/cwd"
mkdir "$cwd"
cp -R "$root/Images" "$root/Levels" "$cwd/"
long=$(printf 'a%.0s' {1..250})
too_long=$(printf 'b%.0s' {1..252})

cat >"$work/names.script" <<SCRIPT
seed 5
answer 2
show
menu New1
choose $long
menu Save1
choose $long.txt
menu Load1
choose $too_long
menu Save1
choose $too_long.txt
menu Load1
choose NUL
menu Load1
choose nul.txt
menu Load1
menu Exit1
SCRIPT

failed=0
fail() {
  echo "level-names.sh: $*" >&2
  failed=1
}
status=0
# A read that waits on a device would hold the runner up: it fails at a deadline instead.
(cd "$cwd" && timeout 120 "$runner" "$work/names.script") >"$work/stdout" 2>"$work/stderr" ||
  status=$?
[[ $status -eq 0 ]] || fail "the runner exited with $status: $(cat "$work/stderr")"
errors=$(grep -A1 '^dialog ' "$work/stdout" | grep '^error ' || true)
expected='error "Invalid filename."
error "Invalid filename."
error "File access denied."
error "File access denied."'
[[ "$errors" == "$expected" ]] || fail "expected these errors:
$expected
got:
$(cat "$work/stdout")"
[[ -f "$cwd/$long.txt" ]] || fail "the level of a 250-character name was not saved"
[[ -z $(cd "$cwd" && find . -maxdepth 1 -name 'b*' -o -maxdepth 1 -name '.b*') ]] ||
  fail "the refused save left a file behind"
exit "$failed"
