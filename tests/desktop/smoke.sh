#!/usr/bin/env bash
# Desktop smoke test: the real program, on a private virtual X screen, asks the version
# question, draws the field after "1", and ends with status 0 through File > Exit.
#
#   tests/desktop/smoke.sh [--launcher] PROGRAM
#
# PROGRAM is started in the source root, where it finds Images/. With --launcher, PROGRAM is an
# installed launcher that chooses the game's working directory itself: it is started in an
# empty folder, so the field is drawn only if the launcher leads the game to its tiles.
#
# Needs Xvfb, xdotool and ImageMagick (import, convert). Every wait polls with a deadline.
set -euo pipefail

launcher=0
if [ "${1:-}" = "--launcher" ]; then
  launcher=1
  shift
fi
program=$(realpath "${1:?usage: smoke.sh [--launcher] PROGRAM}")
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d)
xvfb_pid=""
app_pid=""

cleanup() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "desktop_smoke: $*" >&2
  if [ -s "$work/program.log" ]; then sed 's/^/program: /' "$work/program.log" >&2; fi
  exit 1
}

# wait_for SECONDS COMMAND...: runs COMMAND every tenth of a second until it succeeds; fails
# once SECONDS have passed.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

running() { kill -0 "$app_pid" 2>/dev/null; }
ended() { ! running; }

# window NAME: the id of the program's visible window titled exactly NAME, waiting for it.
window() {
  local id
  id=$(timeout 30 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1) ||
    fail "no window \"$1\" appeared"
  [ -n "$id" ] || fail "no window \"$1\" appeared"
  echo "$id"
}

# answer NAME KEYS...: gives the window NAME the keyboard and presses the keys in it.
answer() {
  local id
  id=$(window "$1")
  shift
  xdotool windowfocus --sync "$id"
  xdotool key --delay 50 "$@"
}

# Xvfb chooses a free display itself and writes its number on fd 3 once it takes clients.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
wait_for 20 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$work/display")"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
# A sanitizer build reports leaks at exit; those of the system's D-Bus library are not ours.
export LSAN_OPTIONS="suppressions=$root/tests/desktop/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

start_folder=$root
if [ "$launcher" -eq 1 ]; then
  start_folder="$work/empty"
  mkdir "$start_folder"
fi
(cd "$start_folder" && exec "$program") >"$work/program.log" 2>&1 &
app_pid=$!

# The version question, then the input box: 1 is the normal game.
answer Tovalen 1 Return
answer "Game Version" 1 Return

main=$(window MainScr)
eval "$(xdotool getwindowgeometry --shell "$main")"
left=$X top=$Y

# The field inside the picture (800 x 640 at 10, 50 below the menu bar): many colours, and
# brown ground among them. The sampled rectangle stays inside the picture for any menu bar up
# to 70 pixels high.
field_drawn() {
  import -window root "$work/screen.png" 2>/dev/null || return 1
  convert "$work/screen.png" -crop "780x560+$((left + 20))+$((top + 120))" +repage \
    -unique-colors txt:- >"$work/colours.txt" 2>/dev/null || return 1
  awk '
    /^[0-9]/ {
      colours++
      split(substr($0, index($0, "(") + 1), c, /[,)]/)
      r = c[1] + 0; g = c[2] + 0; b = c[3] + 0
      if (r > g && g > b && r - b > 40) brown++
    }
    END { exit !(colours > 8 && brown > 0) }' "$work/colours.txt"
}
wait_for 20 field_drawn || fail "the picture does not show the field"

# File > Exit: the File menu is the menu bar's first entry; in the open menu Up selects its last
# item, Exit.
xdotool mousemove "$((left + 15))" "$((top + 10))" click 1
menu_open() {
  [ "$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | wc -l)" -gt 1 ]
}
wait_for 20 menu_open || fail "the File menu did not open"
xdotool key --delay 50 Up Return

wait_for 20 ended || fail "the program did not end after File > Exit"
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "desktop_smoke: started, answered, drew the field and ended through File > Exit"
