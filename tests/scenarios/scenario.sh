# shellcheck shell=bash
# What the scenario test (run-scenario.sh) and the golden update (update) share: playing one
# scenario exactly as the test plays it. Sourced, never run.
#
# play_scenario TOOL SOURCE_ROOT SCENARIO WORK plays SCENARIO (the path without the .script
# suffix) with TOOL in a fresh working directory WORK/cwd, which starts as a copy of the source
# root's Images/ and Levels/ folders, and leaves in WORK:
#   stdout, stderr  what TOOL printed, with the working directory's path, which differs on
#                   every run, replaced by <cwd>
#   status          TOOL's exit status, one line
#   check           the result of NAME.check: "passed", "failed", or "none" when there is none
# NAME.setup runs in the working directory before the script and NAME.check after it, both as
# bash with -euo pipefail; they find the scenario folder (and its write-level.sh helper) in
# $SCENARIOS. Returns 1, with the reason on standard error, when the scenario cannot be played:
# its script does not seed the generator, or its setup fails.
play_scenario() {
  local tool=$1 root=$2 scenario=$3 work=$4
  local name folder
  name=$(basename "$scenario")
  folder=$(dirname "$scenario")

  # A scenario must not depend on the clock.
  if ! grep -Eq '^[[:space:]]*seed [0-9]+' "$scenario.script"; then
    echo "$name: the script does not seed the generator" >&2
    return 1
  fi

  local cwd="$work/cwd"
  mkdir "$cwd" || return 1
  cp -R "$root/Images" "$cwd/Images" || return 1
  if [[ -d "$root/Levels" ]]; then
    cp -R "$root/Levels" "$cwd/Levels" || return 1
  else
    mkdir "$cwd/Levels" || return 1
  fi
  cwd=$(cd "$cwd" && pwd -P) || return 1

  if [[ -f "$scenario.setup" ]] &&
    ! (cd "$cwd" && SCENARIOS=$folder bash -euo pipefail "$scenario.setup"); then
    echo "$name: $name.setup failed" >&2
    return 1
  fi

  local status=0
  (cd "$cwd" && "$tool" "$scenario.script") >"$work/stdout" 2>"$work/stderr" || status=$?
  _scenario_normalise "$work/stdout" "$cwd" || return 1
  _scenario_normalise "$work/stderr" "$cwd" || return 1
  printf '%s\n' "$status" >"$work/status"

  local check=none
  if [[ -f "$scenario.check" ]]; then
    if (cd "$cwd" && SCENARIOS=$folder bash -euo pipefail "$scenario.check"); then
      check=passed
    else
      check=failed
    fi
  fi
  printf '%s\n' "$check" >"$work/check"
}

# Replaces every occurrence of the path CWD in FILE with <cwd>, keeping every other byte.
_scenario_normalise() {
  local file=$1 cwd=$2 content
  content=$(cat "$file" && printf x) || return 1
  content=${content%x}
  printf '%s' "${content//"$cwd"/<cwd>}" >"$file"
}
