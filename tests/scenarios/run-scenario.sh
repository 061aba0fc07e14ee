#!/usr/bin/env bash
# Runs one golden scenario: tovalen-script on NAME.script in a fresh working directory, then
# compares standard output, standard error and the exit status with what NAME expects.
#
# usage: run-scenario.sh TOVALEN_SCRIPT SOURCE_ROOT SCENARIO   (SCENARIO is the path without
# the .script suffix). With TOVALEN_UPDATE=1 the actual results are written as the expected
# files instead; read them line by line before committing them.
#
# The files of a scenario NAME:
#   NAME.script    the script
#   NAME.expected  the expected standard output
#   NAME.status    the expected exit status (default 0)
#   NAME.stderr    the expected standard error (default: empty)
#   NAME.setup     bash run in the working directory before the script
#   NAME.check     bash run in the working directory after the script; must succeed
# The working directory starts as a copy of the source root's Images/ and Levels/ folders.
# Its path, which differs on every run, reads as <cwd> in both outputs. The setup and check
# snippets find the scenario folder (and its write-level.sh helper) in $SCENARIOS.
set -euo pipefail

if [[ $# -ne 3 ]]; then
  echo "usage: run-scenario.sh TOVALEN_SCRIPT SOURCE_ROOT SCENARIO" >&2
  exit 2
fi
tool=$(realpath "$1")
root=$(realpath "$2")
scenario=$(realpath "$3")
name=$(basename "$scenario")

# A scenario must not depend on the clock.
if ! grep -Eq '^[[:space:]]*seed [0-9]+' "$scenario.script"; then
  echo "$name: the script does not seed the generator" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cwd="$work/cwd"
mkdir "$cwd"
cp -R "$root/Images" "$cwd/Images"
if [[ -d "$root/Levels" ]]; then cp -R "$root/Levels" "$cwd/Levels"; else mkdir "$cwd/Levels"; fi
cwd=$(cd "$cwd" && pwd -P)
SCENARIOS=$(dirname "$scenario")
export SCENARIOS

if [[ -f "$scenario.setup" ]]; then
  (cd "$cwd" && bash -euo pipefail "$scenario.setup")
fi

status=0
(cd "$cwd" && "$tool" "$scenario.script") >"$work/stdout" 2>"$work/stderr" || status=$?

# Replaces every occurrence of the working directory's path in a file with <cwd>.
normalise() {
  local content
  content=$(cat "$1"; printf x)
  content=${content%x}
  printf '%s' "${content//"$cwd"/<cwd>}" >"$1"
}
normalise "$work/stdout"
normalise "$work/stderr"
printf '%s\n' "$status" >"$work/status"

if [[ "${TOVALEN_UPDATE:-}" == 1 ]]; then
  cp "$work/stdout" "$scenario.expected"
  if [[ -s "$work/stderr" ]]; then cp "$work/stderr" "$scenario.stderr"; else rm -f "$scenario.stderr"; fi
  if [[ "$status" != 0 ]]; then cp "$work/status" "$scenario.status"; else rm -f "$scenario.status"; fi
  echo "$name: expected files written; read them before committing" >&2
  exit 0
fi

failed=0
if ! diff -u --label "$name.expected" --label "$name (actual)" \
    "$scenario.expected" "$work/stdout"; then
  failed=1
fi
expected_stderr=/dev/null
[[ -f "$scenario.stderr" ]] && expected_stderr="$scenario.stderr"
if ! diff -u --label "$name.stderr" --label "$name stderr (actual)" \
    "$expected_stderr" "$work/stderr"; then
  failed=1
fi
expected_status=0
[[ -f "$scenario.status" ]] && expected_status=$(tr -d '[:space:]' <"$scenario.status")
if [[ "$status" != "$expected_status" ]]; then
  echo "$name: exit status $status, expected $expected_status" >&2
  failed=1
fi
if [[ -f "$scenario.check" ]]; then
  if ! (cd "$cwd" && bash -euo pipefail "$scenario.check"); then
    echo "$name: $name.check failed" >&2
    failed=1
  fi
fi
exit "$failed"
