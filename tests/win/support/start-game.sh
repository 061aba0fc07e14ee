# shellcheck shell=bash
# The installed game started as the player starts it. Sourced by installer.sh, never run.
#
# start_game_from_shortcut ROOT BUILD_WIN SHORTCUT starts the game from its Start-menu shortcut
# on a private X screen (scripts/lib/display.sh, which from then on ends everything at exit,
# the Wine prefix's server included), answers the start-up question for the game version, and
# succeeds once the main window shows a drawn field (the game found its pictures, which it
# reads from the folder it was started in, so the shortcut gave it the install folder) and the
# game has ended when its window was closed. Every wait has a deadline.
start_game_from_shortcut() {
  local root=$1 build=$2 shortcut=$3 main
  # shellcheck disable=SC2034 # the name display.sh gives its failures
  display_tag=installer.sh
  # shellcheck source=scripts/lib/display.sh
  source "$root/scripts/lib/display.sh"
  display_at_end stop_prefix
  # What ran in the prefix so far (the silent installer among it) had no screen, and the
  # prefix's desktop keeps the screen its first program found: the game starts a session of
  # its own on this screen once the old server has ended.
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  display_start
  display_read_form wine "$build/script/tovalen-form.exe"
  # As Explorer opens a shortcut: its target, arguments and working folder are the shortcut's.
  display_run wine start /unix "$shortcut"
  display_answer_start_up 1
  main=$(display_window "${display_form[caption]}" 60)
  if ! display_wait_for 60 window_shows_field "$main"; then
    import -window root "$build/installer-test-failed.png" 2>/dev/null || true
    echo "installer.sh: no field drawn (screen in $build/installer-test-failed.png)" >&2
    return 1
  fi
  # Nothing of the game may still run when the uninstaller comes.
  local game
  game=$(xdotool getwindowpid "$main")
  # taskkill without /f closes the program's windows, as their close box does.
  wine taskkill /im Tovalen.exe >/dev/null 2>&1 || true
  if ! display_wait_for 60 process_ended "$game"; then
    echo "installer.sh: the game did not end when its window was closed" >&2
    return 1
  fi
}

process_ended() { ! kill -0 "$1" 2>/dev/null; }

# window_shows_field WINDOW: the window, wherever it is and however large, shows a drawn field:
# many colours, brown ground among them (a field without its tiles is white).
window_shows_field() {
  display_geometry "$1"
  import -window root "$display_work/screen.png" 2>/dev/null || return 1
  convert "$display_work/screen.png" -crop "${WIDTH}x$HEIGHT+$X+$Y" +repage -depth 8 \
    -unique-colors txt:- 2>/dev/null | awk '
      /^[0-9]/ {
        split(substr($0, index($0, "(") + 1), c, /[,)]/)
        colours++
        if (c[1] > c[2] && c[2] > c[3] && c[1] - c[3] > 40) brown++
      }
      END { exit !(colours > 8 && brown > 0) }'
}
