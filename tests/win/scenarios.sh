#!/usr/bin/env bash
# Every golden scenario through tovalen-script.exe under Wine: the same transcript, standard
# error and exit status as the scenario expects, with paths and system texts as Windows writes
# them, the scenario's own check passing, and every file left in the working folder (saved
# levels, pictures) byte for byte the same as after the native runner.
#
# usage: scenarios.sh BUILD_WIN SOURCE_ROOT [NAME...]   (only the scenarios NAME when given)
# The native runner is TOVALEN_NATIVE_SCRIPT, by default build-test's tovalen-script.
set -euo pipefail
build=$(realpath "$1")
root=$(realpath "$2")
native=${TOVALEN_NATIVE_SCRIPT:-$root/build-test/script/tovalen-script}
[[ -x "$native" ]] || { echo "scenarios.sh: no native runner at $native" >&2; exit 1; }

# shellcheck source=tests/scenarios/scenario.sh
source "$root/tests/scenarios/scenario.sh"
# shellcheck source=tests/win/support/wine.sh
source "$root/tests/win/support/wine.sh"

work=$(mktemp -d)
trap 'stop_prefix; rm -rf "$work"' EXIT
fresh_prefix "$build/wine-scenarios"
runner="$work/tovalen-script-wine"
write_wine_runner "$build/script/tovalen-script.exe" "$runner"

# What the same event reads as on Windows, where the scenario's expected file has Linux's
# words: the system's own reasons, and the codes Windows gives where Linux gives another.
#   ENOENT's text -> the system's text for ERROR_FILE_NOT_FOUND (2), as Wine's gives it
#                    (Windows' own reads "The system cannot find the file specified.")
#   a save into a missing folder: Linux ENOENT (2), Windows ERROR_PATH_NOT_FOUND (3)
windows_words=(
  -e 's/No such file or directory\./File not found./'
  -e '/^dialog save /{n;s/^error "File not found\."$/error "Invalid filename."/}'
)

# The expected transcript as Windows writes it: the separators of every path under the working
# folder are backslashes (doubled, as the transcript quotes them), and the system's words.
windows_form() {
  sed -E -e ':again' -e 's#(<cwd>(\\\\|[^"\\/])*)/#\1\\\\#' -e 't again' \
    "${windows_words[@]}" "$1"
}

failed=0
scripts=("$root"/tests/scenarios/*.script)
if [[ $# -gt 2 ]]; then
  scripts=()
  for name in "${@:3}"; do scripts+=("$root/tests/scenarios/$name.script"); done
fi
for script in "${scripts[@]}"; do
  scenario=${script%.script}
  name=$(basename "$scenario")
  mkdir "$work/$name" "$work/$name/native" "$work/$name/wine"
  # The two runs side by side, one on each core.
  play_scenario "$native" "$root" "$scenario" "$work/$name/native" &
  native_run=$!
  wine_status=0
  play_scenario "$runner" "$root" "$scenario" "$work/$name/wine" || wine_status=$?
  if ! wait "$native_run" || [[ $wine_status -ne 0 ]]; then
    failed=1
    continue
  fi
  result="$work/$name/wine"
  expected_stderr=/dev/null
  [[ -f "$scenario.stderr" ]] && expected_stderr="$scenario.stderr"
  expected_status=0
  [[ -f "$scenario.status" ]] && expected_status=$(tr -d '[:space:]' <"$scenario.status")
  problems=()
  diff -u --label "$name.expected (Windows form)" --label "$name under Wine" \
    <(windows_form "$scenario.expected") "$result/stdout" || problems+=("its transcript differs")
  diff -u --label "$name.stderr" --label "$name stderr under Wine" \
    "$expected_stderr" "$result/stderr" || problems+=("its standard error differs")
  [[ $(<"$result/status") == "$expected_status" ]] ||
    problems+=("exit status $(<"$result/status"), expected $expected_status")
  [[ $(<"$result/check") != failed ]] || problems+=("$name.check failed")
  diff -r "$work/$name/native/cwd" "$result/cwd" >&2 ||
    problems+=("its files differ from the native runner's")
  if [[ ${#problems[@]} -gt 0 ]]; then
    printf 'scenarios.sh: %s under Wine: %s\n' "$name" "${problems[@]}" >&2
    failed=1
  fi
done
exit "$failed"
