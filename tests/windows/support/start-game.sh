# shellcheck shell=bash
# The installed game started as the player starts it. Sourced by installer.sh, never run.
#
# start_game_from_shortcut ROOT BUILD_WIN SHORTCUT starts the game from its Start-menu shortcut on a
# private X screen (scripts/lib/display.sh, which from then on ends everything at exit, the Wine
# prefix's server included), answers the start-up question for the game version, and succeeds
# once the main window shows a drawn field: the game found its pictures, which it reads from
# the folder it was started in, so the shortcut gave it the install folder. Every wait has a
# deadline.
start_game_from_shortcut() {
  local root=$1 build=$2 shortcut=$3 main
  # shellcheck disable=SC2034 # the name display.sh gives its failures
  display_tag=installer.sh
  # shellcheck source=scripts/lib/display.sh
  source "$root/scripts/lib/display.sh"
  display_at_end stop_prefix
  display_start
  display_read_form wine "$build/script/tovalen-form.exe"
  # As Explorer opens a shortcut: its target, arguments and working folder are the shortcut's.
  display_run wine start /unix "$shortcut"
  display_answer_start_up 1
  main=$(display_window "${display_form[caption]}" 60)
  if ! display_wait_for 60 display_field_drawn "$main"; then
    import -window root "$build/installer-test-failed.png" 2>/dev/null || true
    echo "installer.sh: no field drawn (screen in $build/installer-test-failed.png)" >&2
    return 1
  fi
  xdotool windowclose "$main" 2>/dev/null || true
}
