#!/usr/bin/env bash
# The command-line manners of a built or installed program: --help prints the usage on standard
# output, --version prints "NAME VERSION" first, both exit 0; an unknown option or the wrong
# number of files prints the usage on standard error and exits 2. None of these needs a display.
#
#   tests/packaging/options.sh PROGRAM NAME VERSION [one|many]
#
# NAME is the command the usage names (tovalen for the game and its launcher); the last word
# says whether the program takes at most one file (the default) or at least one.
set -euo pipefail
usage="usage: options.sh PROGRAM NAME VERSION [one|many]"
program=${1:?$usage}
name=${2:?$usage}
version=${3:?$usage}
files=${4:-one}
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
)
case "$files" in
  one) cases+=("first.txt second.txt|2|err") ;;
  many) cases+=("|2|err") ;;
  *) echo "$usage" >&2; exit 2 ;;
esac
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
  elif [ "$arguments" = --version ] && [ "$(head -n 1 "$work/out")" != "$name $version" ]; then
    problem="the version reads '$(head -n 1 "$work/out")', not '$name $version'"
  elif [ "$arguments" != --version ] && ! grep -q "^Usage: $name " "$work/$stream"; then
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
