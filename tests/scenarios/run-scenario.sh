#!/usr/bin/env bash
# Runs one golden scenario: tovalen-script on NAME.script in a fresh working directory, then
# compares standard output, standard error and the exit status with what NAME expects, and
# runs NAME.check. It only compares: it never writes an expected file, whatever the
# environment says. Expected files are written by the update script beside it, by hand.
#
# usage: run-scenario.sh TOVALEN_SCRIPT SOURCE_ROOT SCENARIO   (SCENARIO is the path without
# the .script suffix)
#
# The files of a scenario NAME:
#   NAME.script    the script
#   NAME.expected  the expected standard output
#   NAME.status    the expected exit status (default 0)
#   NAME.stderr    the expected standard error (default: empty)
#   NAME.setup     bash run in the working directory before the script
#   NAME.check     bash run in the working directory after the script; must succeed
# How a scenario is played is in scenario.sh.
set -euo pipefail

if [[ $# -ne 3 ]]; then
  echo "usage: run-scenario.sh TOVALEN_SCRIPT SOURCE_ROOT SCENARIO" >&2
  exit 2
fi
# shellcheck source=tests/scenarios/scenario.sh
source "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/scenario.sh"
tool=$(realpath "$1")
root=$(realpath "$2")
scenario=$(realpath "$3")
name=$(basename "$scenario")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
play_scenario "$tool" "$root" "$scenario" "$work" || exit 1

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
status=$(<"$work/status")
expected_status=0
[[ -f "$scenario.status" ]] && expected_status=$(tr -d '[:space:]' <"$scenario.status")
if [[ "$status" != "$expected_status" ]]; then
  echo "$name: exit status $status, expected $expected_status" >&2
  failed=1
fi
if [[ $(<"$work/check") == failed ]]; then
  echo "$name: $name.check failed" >&2
  failed=1
fi
exit "$failed"
