#!/usr/bin/env bash
# Desktop smoke test: the real program, on a private virtual X screen, asks the version
# question, draws the field after "1", and ends with status 0 through File > Exit. Its window's
# class is the one the desktop entry names, so docks group the window with the entry.
#
#   tests/desktop/smoke.sh [--launcher] [--level] PROGRAM
#
# PROGRAM is started in the source root, where it finds Images/. With --launcher, PROGRAM is an
# installed launcher that chooses the game's working directory itself: it is started in an
# empty folder, so the field is drawn only if the launcher leads the game to its tiles.
# With --level, PROGRAM is given a level file by a path relative to the folder it is started
# in: a level with no guns, no finish and no ship, so once it is loaded the field shows the
# ground alone.
#
# Needs Xvfb, xdotool, xprop and ImageMagick (import, convert). Every wait polls with a
# deadline.
set -euo pipefail

launcher=0
level=0
while [ $# -gt 1 ]; do
  case $1 in
    --launcher) launcher=1 ;;
    --level) level=1 ;;
    *) break ;;
  esac
  shift
done
program=$(realpath "${1:?usage: smoke.sh [--launcher] [--level] PROGRAM}")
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
arguments=()
if [ "$level" -eq 1 ]; then
  # The empty level: the ship with no lives, the finish at (-1, -1), every slot empty; lines
  # ended by CR LF, as the editor saves them. Its name has a space, which must reach the game.
  mkdir -p "$work/levels"
  { printf '%s\r\n' 20 16 5 0 4 -1 -1; for _ in $(seq 3750); do printf '0\r\n'; done; } \
    >"$work/levels/empty level.txt"
  arguments=("$(realpath --relative-to="$start_folder" "$work/levels/empty level.txt")")
fi
(cd "$start_folder" && exec "$program" "${arguments[@]}") >"$work/program.log" 2>&1 &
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
# The field once the empty level is loaded: the ground's colours and no other.
ground_alone() {
  import -window root "$work/screen.png" 2>/dev/null || return 1
  convert "$work/screen.png" -crop "780x560+$((left + 20))+$((top + 120))" +repage \
    -unique-colors txt:- 2>/dev/null | awk '/^[0-9]/ { print $3 }' | sort >"$work/shown.txt"
  [ -s "$work/shown.txt" ] && ! comm -23 "$work/shown.txt" "$work/ground.txt" | grep -q .
}
if [ "$level" -eq 1 ]; then
  convert "$root"/Images/Ground/mud*.bmp +append -unique-colors txt:- |
    awk '/^[0-9]/ { print $3 }' | sort >"$work/ground.txt"
  wait_for 20 ground_alone || fail "the field does not show the level given on the command line"
else
  wait_for 20 field_drawn || fail "the picture does not show the field"
fi

# The window's class, as docks read it, is the desktop entry's StartupWMClass.
entry_class=$(sed -n 's/^StartupWMClass=//p' "$root/packaging/org.example.tovalen.desktop")
window_class=$(xprop -id "$main" WM_CLASS | sed -n 's/.*= "[^"]*", "\([^"]*\)"$/\1/p')
[ -n "$entry_class" ] && [ "$window_class" = "$entry_class" ] ||
  fail "the window's class is '$window_class', the desktop entry's StartupWMClass '$entry_class'"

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
echo "desktop_smoke: started, answered, drew the field$([ "$level" -eq 1 ] && echo " of the level given") and ended through File > Exit"
