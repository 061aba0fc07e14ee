#!/usr/bin/env bash
# The command-line manners of a program: --help prints the usage on standard output, --version
# prints "NAME VERSION", both exit 0; an unknown option or a second file prints the usage on
# standard error and exits 2. None of these needs a display.
#
#   tests/packaging/options.sh PROGRAM NAME VERSION
#
# NAME is the command the usage names (tovalen for the game and its launcher).
set -euo pipefail
program=${1:?usage: options.sh PROGRAM NAME VERSION}
name=${2:?usage: options.sh PROGRAM NAME VERSION}
version=${3:?usage: options.sh PROGRAM NAME VERSION}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
# Each case: the arguments (split at spaces), the exit status, and which stream holds the text:
# "out" for the usage or version on standard output with nothing on standard error, "err" for
# the usage on standard error with nothing on standard output.
cases=(
  "--help|0|out"
  "--version|0|out"
  "--help --no-such-option|0|out"
  "--no-such-option|2|err"
  "-x|2|err"
  "--version=2|2|err"
  "first.txt second.txt|2|err"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r arguments status stream <<<"$entry"
  actual=0
  # shellcheck disable=SC2086  # the arguments are separate words
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 "$program" $arguments \
    >"$work/out" 2>"$work/err" </dev/null || actual=$?
  problem=""
  if [ "$actual" -ne "$status" ]; then
    problem="exit status $actual, not $status"
  elif [ "$stream" = out ] && [ -s "$work/err" ]; then
    problem="it wrote on standard error"
  elif [ "$stream" = err ] && [ -s "$work/out" ]; then
    problem="it wrote on standard output"
  elif [ "$arguments" = --version ] && [ "$(cat "$work/out")" != "$name $version" ]; then
    problem="the version reads '$(cat "$work/out")', not '$name $version'"
  elif [ "$arguments" != --version ] && ! grep -qi "^usage: $name " "$work/$stream"; then
    problem="no usage of $name on standard $([ "$stream" = out ] && echo output || echo error)"
  fi
  if [ -n "$problem" ]; then
    echo "options: $name $arguments: $problem" >&2
    sed 's/^/  stdout: /' "$work/out" >&2
    sed 's/^/  stderr: /' "$work/err" >&2
    failed=1
  fi
done
exit "$failed"
