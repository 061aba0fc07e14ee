# shellcheck shell=bash
# Drives a desktop program on a private X screen; sourced by the scripts and tests that do:
#
#   . scripts/lib/display.sh
#   display_start                          # Xvfb on a free display; DISPLAY exported
#   display_read_form build/script/tovalen-form
#   display_run PROGRAM ARGS...            # started in the background, output in a log
#   display_answer_start_up 1              # the version question and its input box
#   main=$(display_window "${display_form[caption]}")
#   display_wait_for 20 display_field_drawn "$main" || display_fail "no field"
#   display_choose "$main" Exit1           # File > Exit, found by its place in the form
#
# What it starts is generic: any command (a native program, `wine PROGRAM.exe`, a timer around
# either) under any window manager or none. Everything it started is ended when the sourcing
# shell exits, the program first, the screen last; display_at_end adds commands to run before
# (e.g. ending a wine server). Every wait polls with a deadline; a fixed pause is never the
# only thing waited on. Needs Xvfb, xdotool and ImageMagick (import, convert).

# The scratch folder of this run, removed at the end; the callers may keep their files in it.
display_work=$(mktemp -d)
display_xvfb_pid=""
display_wm_pid=""
display_pid=""
display_status=""
display_end_commands=()
# The form's facts (display_read_form): caption, form, picture, and menu paths by form name.
declare -gA display_form=()
declare -gA display_menu=()

# display_end: ends the program, the extra commands' subjects, the window manager and the
# screen, in that order, and removes the scratch folder. Installed as the EXIT trap.
display_end() {
  local command
  if [ -n "$display_pid" ]; then kill "$display_pid" 2>/dev/null || true; fi
  for command in "${display_end_commands[@]}"; do eval "$command" || true; done
  if [ -n "$display_wm_pid" ]; then kill "$display_wm_pid" 2>/dev/null || true; fi
  if [ -n "$display_xvfb_pid" ]; then kill "$display_xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$display_work"
}
trap display_end EXIT

# display_at_end COMMAND: a shell command display_end runs after ending the program.
display_at_end() { display_end_commands+=("$1"); }

# display_fail MESSAGE: prints the message, prefixed with the script's name (or
# $display_tag), then the program's output if it wrote any, and exits 1.
display_fail() {
  echo "${display_tag:-$(basename "$0")}: $*" >&2
  if [ -s "$display_work/program.log" ]; then
    sed 's/^/program: /' "$display_work/program.log" >&2
  fi
  exit 1
}

# display_wait_for SECONDS COMMAND...: runs the command every tenth of a second until it
# succeeds; false once SECONDS have passed first.
display_wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# display_start [-s WxHxDEPTH] [-w WINDOW_MANAGER]: starts Xvfb on a free display (1280x1024x24
# unless told), exports DISPLAY for it, and, with -w, starts that window manager and waits until
# it has taken the screen (it announces itself on the root window, as every EWMH manager does).
display_start() {
  local screen=1280x1024x24 manager="" option OPTIND=1
  while getopts "s:w:" option; do
    case $option in
      s) screen=$OPTARG ;;
      w) manager=$OPTARG ;;
      *) display_fail "display_start [-s WxHxDEPTH] [-w WINDOW_MANAGER]" ;;
    esac
  done
  # Xvfb chooses a free display itself and writes its number on fd 3 once it takes clients.
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$display_work/display" \
    2>"$display_work/xvfb.log" &
  display_xvfb_pid=$!
  display_wait_for 20 test -s "$display_work/display" || display_fail "Xvfb did not start"
  DISPLAY=":$(head -n 1 "$display_work/display")"
  export DISPLAY
  unset WAYLAND_DISPLAY
  export QT_QPA_PLATFORM=xcb
  if [ -n "$manager" ]; then
    "$manager" >"$display_work/manager.log" 2>&1 &
    display_wm_pid=$!
    display_wait_for 20 display_manager_ready ||
      display_fail "the window manager $manager did not take the screen"
  fi
}

display_manager_ready() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# display_run [-C FOLDER] COMMAND...: starts the command in the background (in FOLDER, or the
# current folder), its output in the run's program log; its process id is $display_pid.
display_run() {
  local folder=.
  if [ "${1:-}" = -C ]; then
    folder=$2
    shift 2
  fi
  (cd "$folder" && exec "$@") >"$display_work/program.log" 2>&1 &
  display_pid=$!
}

display_running() { [ -n "$display_pid" ] && kill -0 "$display_pid" 2>/dev/null; }
display_ended() { ! display_running; }

# display_wait_exit SECONDS: waits for the program to end by itself and sets display_status
# to its exit status; false when it is still running after SECONDS.
display_wait_exit() {
  display_wait_for "$1" display_ended || return 1
  display_status=0
  # shellcheck disable=SC2034 # read by the caller
  wait "$display_pid" || display_status=$?
  display_pid=""
}

# display_read_form COMMAND...: reads the form's facts from the command's output (the lines of
# tovalen-form; the command may be a wine run of it): display_form[caption] is the main
# window's title, display_form[form] "WIDTH HEIGHT", display_form[picture] "LEFT TOP WIDTH
# HEIGHT", and display_menu[NAME] the places leading to the menu item NAME.
display_read_form() {
  local kind name rest facts
  facts=$("$@" | tr -d '\r') || display_fail "could not read the form's facts from $*"
  while read -r kind name rest; do
    case $kind in
      menu) display_menu[$name]=$rest ;;
      caption) display_form[caption]=$name ;;
      form | picture) display_form[$kind]="$name $rest" ;;
    esac
  done <<<"$facts"
  if [ -z "${display_form[caption]:-}" ] || [ -z "${display_form[picture]:-}" ]; then
    display_fail "$* gave no form facts"
  fi
}

# display_window NAME [SECONDS]: the id of the first visible window titled exactly NAME,
# waiting up to SECONDS (30) for it; fails when none comes.
display_window() {
  local id
  id=$(timeout "${2:-30}" xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null |
    head -n 1) || true
  [ -n "$id" ] || display_fail "no window \"$1\" appeared"
  echo "$id"
}

display_gone() { ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }

# display_answer NAME KEYS...: gives the window titled NAME the keyboard and presses the keys.
display_answer() {
  local id
  id=$(display_window "$1")
  shift
  xdotool windowfocus --sync "$id" || display_fail "could not focus the window \"$1\""
  xdotool key --delay 50 "$@" || display_fail "could not press $* in the window"
}

# display_answer_start_up [VERSION]: answers the game's start-up: the version question (the
# box titled with the program's title "Tovalen") with OK, then the input box "Game Version"
# with VERSION (1, the normal game, unless told; 2 is the editor).
display_answer_start_up() {
  display_answer Tovalen Return
  display_answer "Game Version" "${1:-1}" Return
}

# display_visible_windows: the ids of the screen's visible windows, one a line, sorted.
display_visible_windows() {
  xdotool search --onlyvisible --name '' 2>/dev/null | sort
}

# display_new_window KNOWN: true when a visible window not among KNOWN (a list of ids) shows.
display_new_window() {
  comm -13 <(printf '%s\n' "$1") <(display_visible_windows) | grep -q .
}

# display_geometry WINDOW: sets X, Y, WIDTH and HEIGHT to the window's place on the screen
# (xwininfo's absolute corner, right under a window manager that frames the window too).
display_geometry() {
  local info
  info=$(xwininfo -id "$1" 2>/dev/null) || display_fail "window $1 has no geometry"
  # Set for the caller, under the names xdotool gives them.
  # shellcheck disable=SC2034
  {
    X=$(awk '/Absolute upper-left X:/ { print $NF }' <<<"$info")
    Y=$(awk '/Absolute upper-left Y:/ { print $NF }' <<<"$info")
    WIDTH=$(awk '/^ *Width:/ { print $NF }' <<<"$info")
    HEIGHT=$(awk '/^ *Height:/ { print $NF }' <<<"$info")
  }
}

# display_form_strip WINDOW: the height of what the window shows above its client area (the
# menu bar, and any caption the front end draws itself), after display_geometry. The window
# must show the form at its designed size, as it does on a screen with no window manager (one
# may maximise it): the client area is then the bottom of the window.
display_form_strip() {
  local form_width form_height
  read -r form_width form_height <<<"${display_form[form]}"
  display_geometry "$1"
  if [ "$WIDTH" -ne "$form_width" ] || [ "$HEIGHT" -le "$form_height" ]; then
    display_fail "window $1 is ${WIDTH}x$HEIGHT, not the form's ${form_width}x$form_height"
  fi
  echo $((HEIGHT - form_height))
}

# display_picture WINDOW: the picture control's rectangle on the screen as ImageMagick's
# WIDTHxHEIGHT+LEFT+TOP.
display_picture() {
  local strip left top width height
  strip=$(display_form_strip "$1") || exit 1
  read -r left top width height <<<"${display_form[picture]}"
  display_geometry "$1"
  echo "${width}x${height}+$((X + left))+$((Y + strip + top))"
}

# display_colours WINDOW: the distinct colours of the picture control as shown, one a line,
# sorted: "#RRGGBB R G B", the components from 0 to 255.
display_colours() {
  local area
  area=$(display_picture "$1") || return 1
  import -window root "$display_work/screen.png" 2>/dev/null || return 1
  convert "$display_work/screen.png" -crop "$area" +repage -depth 8 -unique-colors txt:- \
    2>/dev/null | awk '
      /^[0-9]/ {
        split(substr($0, index($0, "(") + 1), c, /[,)]/)
        print $3, c[1] + 0, c[2] + 0, c[3] + 0
      }' | sort
}

# display_field_drawn WINDOW: the picture shows a field: many colours, brown ground among them.
display_field_drawn() {
  display_colours "$1" >"$display_work/colours.txt" || return 1
  awk '
    { colours++; if ($2 > $3 && $3 > $4 && $2 - $4 > 40) brown++ }
    END { exit !(colours > 8 && brown > 0) }' "$display_work/colours.txt"
}

# display_choose WINDOW NAME: chooses the menu item with that form name from the window's menu
# bar, found by its place in the form: a click on the bar's first entry (just above the client
# area, at its left), Right to the item's menu, Down to the item, Right into each sub-menu, and
# Return. Skipped separators are not counted, as neither toolkit stops on them.
display_choose() {
  local places strip known first place keys=()
  places=${display_menu[$2]:-}
  [ -n "$places" ] || display_fail "the form has no menu item $2"
  strip=$(display_form_strip "$1") || exit 1
  display_geometry "$1"
  known=$(display_visible_windows)
  # shellcheck disable=SC2086 # the places are numbers, one a word
  set -- $places
  xdotool mousemove "$((X + 12))" "$((Y + strip - (strip > 20 ? 10 : strip / 2)))" click 1 ||
    display_fail "could not click the menu bar"
  display_wait_for 20 display_new_window "$known" || display_fail "the menu did not open"
  # A menu opened by a click has no item selected yet, and the first Down selects its first
  # item; one reached by Right, from the bar or into a sub-menu, opens with its first selected.
  first=Down
  for ((place = 0; place < $1; place++)); do keys+=(Right) first=""; done
  shift
  for place in "$@"; do
    if [ -n "$first" ]; then keys+=("$first"); fi
    first=Right
    for ((; place > 0; place--)); do keys+=(Down); done
  done
  xdotool key --delay 100 "${keys[@]}" Return || display_fail "could not choose $2"
}
