#!/usr/bin/env bash
# A save that Windows refuses, through tovalen-script.exe under Wine: the player sees "File
# access denied", the file that was there keeps every byte, and no temporary file is left.
# The refusals, each a target that exists: a read-only file, which Windows does not let a save
# replace (Linux would: there only the folder's permission counts), and a folder.
#
# usage: save-failure.sh BUILD_WIN SOURCE_ROOT
set -euo pipefail
build=$(realpath "$1")
root=$(realpath "$2")
# shellcheck source=tests/scenarios/write-level.sh
source "$root/tests/scenarios/write-level.sh"
# shellcheck source=tests/win/support/wine.sh
source "$root/tests/win/support/wine.sh"

work=$(mktemp -d)
trap 'stop_prefix; chmod -R u+w "$work"; rm -rf "$work"' EXIT
fresh_prefix "$build/wine-save-failure"
runner="$work/tovalen-script-wine"
write_wine_runner "$build/script/tovalen-script.exe" "$runner"

cwd="$work/cwd"
mkdir "$cwd"
cp -R "$root/Images" "$root/Levels" "$cwd/"
write_level "$cwd/kept.txt" 7 9 2 3 1 30 20 "12 9 3 4 1"
chmod a-w "$cwd/kept.txt"
mkdir "$cwd/folder.txt"
echo inside >"$cwd/folder.txt/file"
cp -p "$cwd/kept.txt" "$work/kept.before"
before=$(cd "$cwd" && find . | sort)

cat >"$work/save.script" <<'SCRIPT'
seed 3
answer 2
show
menu New1
choose kept
menu Save1
choose folder
menu Save1
menu Exit1
SCRIPT

failed=0
fail() {
  echo "save-failure.sh: $*" >&2
  failed=1
}
status=0
(cd "$cwd" && "$runner" "$work/save.script") >"$work/stdout" 2>"$work/stderr" || status=$?
[[ $status -eq 0 ]] || fail "the runner exited with $status: $(cat "$work/stderr")"
denied=$(grep -c '^error "File access denied\."$' "$work/stdout" || true)
[[ $denied -eq 2 ]] || fail "expected two \"File access denied\" errors, got:
$(cat "$work/stdout")"
cmp "$work/kept.before" "$cwd/kept.txt" || fail "the read-only file changed"
[[ $(<"$cwd/folder.txt/file") == inside ]] || fail "the folder's file changed"
after=$(cd "$cwd" && find . | sort)
[[ "$after" == "$before" ]] || fail "files appeared or went:
$(diff <(echo "$before") <(echo "$after"))"
exit "$failed"
