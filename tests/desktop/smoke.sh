#!/usr/bin/env bash
# Desktop smoke test: the real program, on a private virtual X screen, asks the version
# question, draws the field after "1", and ends with status 0 through File > Exit. Its window's
# class is the one the desktop entry names, so docks group the window with the entry.
#
#   tests/desktop/smoke.sh [--launcher] [--level] FORM PROGRAM
#
# FORM is the tovalen-form program, which tells where the form puts the picture and the menu
# items. PROGRAM is started in the source root, where it finds Images/. With --launcher,
# PROGRAM is an installed launcher that chooses the game's working directory itself: it is
# started in an empty folder, so the field is drawn only if the launcher leads the game to its
# tiles. With --level, PROGRAM is given a level file by a path relative to the folder it is
# started in: a level with no guns, no finish and no ship, so once it is loaded the field shows
# the ground alone.
#
# Needs Xvfb, xdotool, xprop, xwininfo and ImageMagick (import, convert). Every wait polls with
# a deadline.
set -euo pipefail

launcher=0
level=0
while [ $# -gt 2 ]; do
  case $1 in
    --launcher) launcher=1 ;;
    --level) level=1 ;;
    *) break ;;
  esac
  shift
done
[ $# -eq 2 ] || { echo "usage: smoke.sh [--launcher] [--level] FORM PROGRAM" >&2; exit 2; }
form=$(realpath "$1")
program=$(realpath "$2")
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
display_tag=desktop_smoke
# shellcheck source=scripts/lib/display.sh
. "$root/scripts/lib/display.sh"
work=$display_work

display_read_form "$form"
display_start
# A sanitizer build reports leaks at exit; those of the system's D-Bus library are not ours.
export LSAN_OPTIONS="suppressions=$root/tests/desktop/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

start_folder=$root
if [ "$launcher" -eq 1 ]; then
  start_folder="$work/empty"
  mkdir "$start_folder"
fi
arguments=()
if [ "$level" -eq 1 ]; then
  # The empty level: the ship with no lives, the finish at (-1, -1), every slot empty; lines
  # ended by CR LF, as the editor saves them. Its name has a space, which must reach the game.
  mkdir -p "$work/levels"
  { printf '%s\r\n' 20 16 5 0 4 -1 -1; for _ in $(seq 3750); do printf '0\r\n'; done; } \
    >"$work/levels/empty level.txt"
  arguments=("$(realpath --relative-to="$start_folder" "$work/levels/empty level.txt")")
fi
display_run -C "$start_folder" "$program" "${arguments[@]}"

display_answer_start_up 1
main=$(display_window "${display_form[caption]}")

# The field once the empty level is loaded: the ground's colours and no other.
ground_alone() {
  display_colours "$main" | cut -d' ' -f1 >"$work/shown.txt" || return 1
  [ -s "$work/shown.txt" ] && ! comm -23 "$work/shown.txt" "$work/ground.txt" | grep -q .
}
if [ "$level" -eq 1 ]; then
  convert "$root"/Images/Ground/mud*.bmp +append -unique-colors txt:- |
    awk '/^[0-9]/ { print $3 }' | sort >"$work/ground.txt"
  display_wait_for 20 ground_alone ||
    display_fail "the field does not show the level given on the command line"
else
  display_wait_for 20 display_field_drawn "$main" || display_fail "the picture does not show the field"
fi

# The window's class, as docks read it, is the desktop entry's StartupWMClass.
entry_class=$(sed -n 's/^StartupWMClass=//p' "$root/packaging/org.example.tovalen.desktop")
window_class=$(xprop -id "$main" WM_CLASS | sed -n 's/.*= "[^"]*", "\([^"]*\)"$/\1/p')
if [ -z "$entry_class" ] || [ "$window_class" != "$entry_class" ]; then
  display_fail "the window's class is '$window_class', the desktop entry's StartupWMClass '$entry_class'"
fi

display_choose "$main" Exit1
display_wait_exit 20 || display_fail "the program did not end after File > Exit"
[ "$display_status" -eq 0 ] || display_fail "the program ended with status $display_status"
echo "desktop_smoke: started, answered, drew the field$([ "$level" -eq 1 ] && echo " of the level given") and ended through File > Exit"
