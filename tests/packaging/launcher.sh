#!/usr/bin/env bash
# The launcher's folder rules, with a stand-in for the game that records where it was
# started and with which arguments: the player's folder, its Images link and seeded Levels/,
# what is never overwritten (by a later start, a reinstall or an upgrade), the fall-back to the installed data folder, level files given by
# relative paths made absolute from where the command was started, and --help and --version
# passed straight on with no folder prepared.
#
#   tests/packaging/launcher.sh LAUNCHER
#
# LAUNCHER is the configured bin/tovalen from the build; it is copied into a small installed
# tree (bin/, lib/tovalen/, share/tovalen/) for each case.
set -euo pipefail
launcher=$(realpath "${1:?usage: launcher.sh LAUNCHER}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A relative XDG_DATA_HOME must not leave a folder where the test was started.
cd "$work"

failed=0
fail() {
  echo "launcher: $case: $*" >&2
  failed=1
}

# install_tree DIR: the launcher, a stand-in program writing its working directory and
# arguments, one a line, to $DIR/started, shipped tiles and two shipped levels.
install_tree() {
  mkdir -p "$1/bin" "$1/lib/tovalen" "$1/share/tovalen/Images/Units" "$1/share/tovalen/Levels"
  cp "$launcher" "$1/bin/tovalen"
  printf '#!/bin/sh\n{ pwd -P; printf "%%s\\n" "$@"; } >"%s/started"\n' "$1" >"$1/lib/tovalen/Tovalen"
  chmod +x "$1/bin/tovalen" "$1/lib/tovalen/Tovalen"
  echo ship >"$1/share/tovalen/Images/Units/ShipT.bmp"
  echo shipped-a >"$1/share/tovalen/Levels/01-a.txt"
  echo shipped-b >"$1/share/tovalen/Levels/02-b.txt"
}

# Each case: a name, the environment of the start (eval'd; $tree is the installed tree and
# $home a fresh home), what to do beforehand (eval'd), and the folder the game must start in.
cases=(
  "fresh home|HOME=\$home|:|\$home/.local/share/tovalen"
  "XDG_DATA_HOME|HOME=\$home XDG_DATA_HOME=\$home/data|:|\$home/data/tovalen"
  "relative XDG_DATA_HOME|HOME=\$home XDG_DATA_HOME=data|:|\$home/.local/share/tovalen"
  "player's files kept|HOME=\$home|seed_player|\$home/.local/share/tovalen"
  "stale tiles link|HOME=\$home|stale_link|\$home/.local/share/tovalen"
  "player's own tiles|HOME=\$home|own_tiles|\$home/.local/share/tovalen"
  "through a symlink|HOME=\$home|:|\$home/.local/share/tovalen"
  "home cannot hold the folder|HOME=\$home/file|touch \$home/file|\$tree/share/tovalen"
  "no home|-u HOME|:|\$tree/share/tovalen"
)

# The preparations are called by name from the table above.
# shellcheck disable=SC2317
folder() { echo "$home/.local/share/tovalen"; }
# shellcheck disable=SC2317
seed_player() {
  mkdir -p "$(folder)/Levels"
  echo changed >"$(folder)/Levels/01-a.txt"
  echo mine >"$(folder)/Levels/my-level.txt"
}
# shellcheck disable=SC2317
stale_link() {
  mkdir -p "$(folder)" "$work/elsewhere"
  ln -s "$work/elsewhere" "$(folder)/Images"
}
# shellcheck disable=SC2317
own_tiles() {
  mkdir -p "$(folder)/Images"
  echo painted >"$(folder)/Images/mine.bmp"
}

# The arguments of every start, and what the game must get: relative file names made absolute
# from the folder the test runs in, options and absolute names unchanged, and after "--" every
# name a file name.
arguments=(level.txt -x "sub dir/b.txt" /abs/c.txt -- -d.txt)
passed=("$work/level.txt" -x "$work/sub dir/b.txt" /abs/c.txt -- "$work/-d.txt")

n=0
for entry in "${cases[@]}"; do
  IFS='|' read -r case environment before expected <<<"$entry"
  n=$((n + 1))
  tree="$work/$n/tree"
  home="$work/$n/home"
  install_tree "$tree"
  mkdir -p "$home"
  eval "$before"
  start="$tree/bin/tovalen"
  if [[ "$case" == "through a symlink" ]]; then
    mkdir -p "$work/$n/games"
    ln -s "$tree/bin/tovalen" "$work/$n/games/tovalen"
    start="$work/$n/games/tovalen"
  fi
  eval "expected=\"$expected\""
  # shellcheck disable=SC2086  # the environment words are separate arguments of env
  if ! eval env -u XDG_DATA_HOME $environment "\"$start\"" "$(printf '%q ' "${arguments[@]}")" \
    2>"$work/$n/stderr"; then
    fail "the launcher failed: $(cat "$work/$n/stderr")"
    continue
  fi
  [[ -f "$tree/started" ]] || { fail "the program was not started"; continue; }
  started=$(head -n 1 "$tree/started")
  [[ "$started" == "$(realpath -m "$expected")" ]] || fail "started in $started, not $expected"
  [[ "$(tail -n +2 "$tree/started")" == "$(printf '%s\n' "${passed[@]}")" ]] ||
    fail "the arguments reached the game as: $(tail -n +2 "$tree/started" | paste -sd '|'), not: $(printf '%s|' "${passed[@]}")"
  if [[ "$expected" == "$tree/share/tovalen" ]]; then
    [[ -s "$work/$n/stderr" ]] || fail "no message says the levels cannot be saved"
    continue
  fi

  # The player's folder: the tiles, every shipped level, nothing of the player's changed.
  case $case in
    "player's own tiles")
      [[ -d "$expected/Images" && ! -L "$expected/Images" && -f "$expected/Images/mine.bmp" ]] ||
        fail "the player's own Images folder was replaced" ;;
    *)
      [[ "$(readlink -f "$expected/Images")" == "$(realpath "$tree/share/tovalen/Images")" ]] ||
        fail "Images does not lead to the installed tiles" ;;
  esac
  [[ "$(cat "$expected/Levels/02-b.txt")" == shipped-b ]] || fail "a shipped level is missing"
  if [[ "$case" == "player's files kept" ]]; then
    [[ "$(cat "$expected/Levels/01-a.txt")" == changed ]] || fail "the player's level was overwritten"
    [[ "$(cat "$expected/Levels/my-level.txt")" == mine ]] || fail "the player's own level is gone"
  else
    [[ "$(cat "$expected/Levels/01-a.txt")" == shipped-a ]] || fail "a shipped level is missing"
  fi
  [[ -s "$work/$n/stderr" ]] && fail "unexpected message: $(cat "$work/$n/stderr")"
done

# Later starts, and the package installed again and then upgraded, never change a file already
# in the player's Levels/: the level the player changed stays as they left it, and so does a
# shipped level the folder already has when the upgrade ships a new version of it. A shipped
# level the player deleted, or one new in the upgrade, is copied in at the next start.
case="second start and reinstall"
n=$((n + 1))
tree="$work/$n/tree"
home="$work/$n/home"
levels="$home/.local/share/tovalen/Levels"
install_tree "$tree"
mkdir -p "$home"
# start WHEN: the installed launcher started as the desktop entry starts it.
start() {
  rm -f "$tree/started"
  if ! env -u XDG_DATA_HOME HOME="$home" "$tree/bin/tovalen" 2>"$work/$n/stderr" ||
    [[ ! -f "$tree/started" ]]; then
    fail "$1, the game was not started: $(cat "$work/$n/stderr")"
  fi
}
# expect_levels WHEN NAME=CONTENT...: Levels/ holds exactly these files, with these contents.
expect_levels() {
  local when=$1 entry names=() found
  shift
  for entry; do
    names+=("${entry%%=*}")
    [[ "$(cat "$levels/${entry%%=*}" 2>/dev/null)" == "${entry#*=}" ]] ||
      fail "$when, ${entry%%=*} holds '$(cat "$levels/${entry%%=*}" 2>/dev/null)', not '${entry#*=}'"
  done
  found=$(find "$levels" -mindepth 1 -printf '%f\n' | sort)
  [[ $found == "$(printf '%s\n' "${names[@]}" | sort)" ]] ||
    fail "$when, Levels/ holds $(paste -sd ' ' <<<"$found")"
}
start "the first start"
echo changed >"$levels/01-a.txt"
echo mine >"$levels/my-level.txt"
rm "$levels/02-b.txt"
start "the second start"
expect_levels "after the second start" 01-a.txt=changed 02-b.txt=shipped-b my-level.txt=mine
install_tree "$tree"
start "the start after the reinstall"
expect_levels "after the reinstall" 01-a.txt=changed 02-b.txt=shipped-b my-level.txt=mine
echo shipped-a-2 >"$tree/share/tovalen/Levels/01-a.txt"
echo shipped-b-2 >"$tree/share/tovalen/Levels/02-b.txt"
echo shipped-c >"$tree/share/tovalen/Levels/03-c.txt"
start "the start after the upgrade"
expect_levels "after the upgrade" 01-a.txt=changed 02-b.txt=shipped-b 03-c.txt=shipped-c \
  my-level.txt=mine

# --help and --version: the game is asked at once, from where the command was started, with its
# arguments as given, and no player's folder is made.
for option in --help --version; do
  case="$option"
  n=$((n + 1))
  tree="$work/$n/tree"
  home="$work/$n/home"
  install_tree "$tree"
  mkdir -p "$home" "$work/$n/here"
  (cd "$work/$n/here" && env -u XDG_DATA_HOME HOME="$home" "$tree/bin/tovalen" level.txt "$option") ||
    fail "the launcher failed"
  [[ "$(head -n 1 "$tree/started")" == "$(realpath "$work/$n/here")" ]] ||
    fail "started in $(head -n 1 "$tree/started"), not where the command was started"
  [[ "$(tail -n +2 "$tree/started" | paste -sd ' ')" == "level.txt $option" ]] ||
    fail "the arguments were changed"
  [[ ! -e "$home/.local" ]] || fail "a player's folder was made"
done
exit "$failed"
