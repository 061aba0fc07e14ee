#!/usr/bin/env bash
# The Windows window under Wine, driven through its real boxes, menus and dialogs: the field on
# screen is the scenario runner's picture for the same seed, pixel for pixel, and a key turn
# changes it as the runner's does; in the editor a click opens the pop-up at the click, Place >
# Finish puts the finish on the clicked cell, Save writes the runner's file, and a save over a
# read-only file shows the error box and leaves that file as it was; the saved level given on
# the command line is loaded, and --version is answered in a box.
#
#   tests/win/window.sh BUILD ROOT
#
# BUILD is the Windows build folder (win/seeded/Tovalen.exe, the copy with a fixed seed, and
# script/tovalen-script.exe, script/tovalen-form.exe); ROOT the repository. Runs in a fresh
# WINEPREFIX under BUILD. Every wait polls with a deadline.
set -euo pipefail
build=$(realpath "${1:?usage: window.sh BUILD ROOT}")
root=$(realpath "${2:?usage: window.sh BUILD ROOT}")
display_tag=windows-window
# shellcheck source=scripts/lib/display.sh
. "$root/scripts/lib/display.sh"
# shellcheck source=tests/win/support/wine.sh
. "$root/tests/win/support/wine.sh"

seed=$(<"$build/win/seeded/seed.txt")
work=$display_work
display_at_end stop_prefix
fresh_prefix "$build/wine-window" || display_fail "wineboot could not make the prefix"
display_start
display_read_form wine "$build/script/tovalen-form.exe"

# A folder to play in, as the game is installed: the program with Images and Levels beside it.
game_folder() {
  mkdir -p "$1/Levels"
  cp -R "$root/Images" "$1/"
  cp "$build/win/seeded/Tovalen.exe" "$1/"
}

# runner NAME LINES...: runs the scenario runner in its own game folder on the script made of
# the lines (after "seed N"), keeping its transcript in NAME.out.
runner() {
  local name=$1
  shift
  game_folder "$work/$name"
  printf '%s\n' "seed $seed" "$@" >"$work/$name/run.script"
  # The console's line ends are Windows' own.
  (cd "$work/$name" && wine "$build/script/tovalen-script.exe" run.script) 2>&1 |
    tr -d '\r' >"$work/$name.out" ||
    display_fail "the runner failed on $name: $(cat "$work/$name.out")"
}

# shows WINDOW BMP: the picture control on screen has exactly the pixels of the BMP file.
shows() {
  local area
  area=$(display_picture "$1") || return 1
  import -window root "$work/screen.png" 2>/dev/null || return 1
  convert "$work/screen.png" -crop "$area" +repage rgb:"$work/shown.rgb" 2>/dev/null || return 1
  cmp -s "$work/shown.rgb" <(convert "$2" rgb:-)
}

# must_show WINDOW BMP WHAT: waits for the picture to show the BMP, or fails.
must_show() {
  display_wait_for 20 shows "$1" "$2" ||
    { cp "$work/screen.png" "$build/window-test-failed.png" 2>/dev/null || true
      display_fail "the picture does not show $3 (screen in $build/window-test-failed.png)"; }
}

# new_window KNOWN: the id of a visible window not among KNOWN, waiting for it.
new_window() {
  display_wait_for 20 display_new_window "$1" || display_fail "no new window appeared"
  comm -13 <(printf '%s\n' "$1") <(display_visible_windows) | head -n 1
}

# The game: the start-up field, then Right, which this seed's field answers with a death box.
runner game "answer 1" show "picture start.bmp" "key 39" "picture right.bmp"
grep -q '^message "Go away and cry cos u r dead!"$' "$work/game.out" ||
  display_fail "seed $seed no longer kills the ship on its first turn: $(cat "$work/game.out")"
game_folder "$work/window-game"
display_run -C "$work/window-game" wine Tovalen.exe
display_answer_start_up 1
main=$(display_window "${display_form[caption]}")
must_show "$main" "$work/game/start.bmp" "the runner's start-up field"
xdotool windowfocus --sync "$main"
xdotool key Right
display_answer Tovalen Return
must_show "$main" "$work/game/right.bmp" "the runner's field after Right"
display_choose "$main" Exit1
display_wait_exit 20 || display_fail "File > Exit did not end the program"
[ "$display_status" -eq 0 ] || display_fail "the program ended with status $display_status"

# The editor: a click on a cell, Place > Finish, Save, and Save over a read-only file.
cell_x=105 cell_y=205
# old_level FOLDER: an older level in FOLDER/Levels/locked.txt, read-only.
old_level() {
  game_folder "$1"
  printf 'an older level\r\n' >"$1/Levels/locked.txt"
  chmod a-w "$1/Levels/locked.txt"
}
old_level "$work/editor"
runner editor "answer 2" show "release $cell_x $cell_y" "menu PlaceFinish1" "picture finish.bmp" \
  "choose Levels/mine.txt" "menu Save1" "choose Levels/locked.txt" "menu Save1"
grep -q '^error "File access denied."$' "$work/editor.out" ||
  display_fail "the runner's save over a read-only file did not fail: $(cat "$work/editor.out")"
old_level "$work/window-editor"
cp "$work/window-editor/Levels/locked.txt" "$work/locked.before"
display_run -C "$work/window-editor" wine Tovalen.exe
display_answer_start_up 2
main=$(display_window "${display_form[caption]}")
must_show "$main" "$work/game/start.bmp" "the start-up field in the editor"

# The pop-up opens with its top-left corner at the click.
area=$(display_picture "$main")
IFS='x+' read -r _ _ screen_left screen_top <<<"$area"
click_x=$((screen_left + cell_x)) click_y=$((screen_top + cell_y))
known=$(display_visible_windows)
xdotool mousemove "$click_x" "$click_y" click 1
popup=$(new_window "$known")
display_geometry "$popup"
[[ "$X" -eq "$click_x" && "$Y" -eq "$click_y" ]] ||
  display_fail "the pop-up opened at ($X, $Y), not at the click ($click_x, $click_y)"
# Place (the first item), into it, down past Gun and Ship to Finish.
xdotool key --delay 100 Down Right Down Down Return
must_show "$main" "$work/editor/finish.bmp" "the finish on the clicked cell"

# save NAME: File > Save, NAME typed over the dialog's "Untitled"; known is set to the windows
# on screen just before the dialog is closed.
save() {
  display_choose "$main" Save1
  local dialog
  dialog=$(display_window "Save ToDo List")
  xdotool windowfocus --sync "$dialog"
  xdotool key ctrl+a
  xdotool type --delay 50 "$1"
  known=$(display_visible_windows)
  xdotool key Return
}
save mine
display_wait_for 20 cmp -s "$work/window-editor/Levels/mine.txt" "$work/editor/Levels/mine.txt" ||
  display_fail "Save did not write the runner's level"

# The replace question for the read-only file, Yes, then the error box; the file is untouched.
save locked
question=$(new_window "$known")
known=$(display_visible_windows)
xdotool windowfocus --sync "$question"
xdotool key y
error=$(new_window "$known")
[ "$(xdotool getwindowname "$error")" = Tovalen ] ||
  display_fail "the failed save showed \"$(xdotool getwindowname "$error")\", not the error box"
cmp -s "$work/window-editor/Levels/locked.txt" "$work/locked.before" ||
  display_fail "the failed save changed the read-only file"
[ "$(ls "$work/window-editor/Levels")" = "$(printf '%s\n' locked.txt mine.txt)" ] ||
  display_fail "the failed save left files behind: $(ls "$work/window-editor/Levels")"
xdotool windowfocus --sync "$error"
xdotool key Return
display_choose "$main" Exit1
display_wait_exit 20 || display_fail "File > Exit did not end the editor"

# The saved level given on the command line is loaded into the game as File > Load loads it.
game_folder "$work/loaded"
cp "$work/editor/Levels/mine.txt" "$work/loaded/Levels/"
runner loaded "answer 1" show "choose Levels/mine.txt" "menu Load1" "picture loaded.bmp"
display_run -C "$work/window-editor" wine Tovalen.exe 'Levels\mine.txt'
display_answer_start_up 1
main=$(display_window "${display_form[caption]}")
must_show "$main" "$work/loaded/loaded.bmp" "the level given on the command line"
display_choose "$main" Exit1
display_wait_exit 20 || display_fail "File > Exit did not end the game"

# --version is answered in a box, and the program ends with status 0 once it is closed.
display_run -C "$work/window-editor" wine Tovalen.exe --version
display_answer Tovalen Return
display_wait_exit 20 || display_fail "the --version box did not end the program"
[ "$display_status" -eq 0 ] || display_fail "--version ended with status $display_status"
