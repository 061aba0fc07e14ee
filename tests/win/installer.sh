#!/usr/bin/env bash
# The per-user installer under Wine: a silent install (/S) puts exactly the packaged files
# into %LOCALAPPDATA%\Programs\Tovalen, with an uninstaller and an Apps & features entry for
# this user; the silent uninstaller removes all of that and keeps a level the player saved in
# Levels, and each shipped level the player changed, byte for byte as changed. With the game in
# the package, the Start-menu shortcut's working folder is the install folder, and the game
# started from it shows the field.
#
# An install never writes over a level the player changed: installing again onto what the
# uninstaller kept, installing over the installed game, and an upgrade from an earlier version
# (whose installer the test makes) each leave the player's levels byte for byte, write the
# shipped levels that are missing or still hold a shipped version's bytes, and the uninstall
# after each keeps the player's levels again. One prefix serves every case, one after another.
#
# usage: installer.sh BUILD_WIN SOURCE_ROOT
set -euo pipefail
build=$(realpath "$1")
root=$(realpath "$2")
# shellcheck source=tests/win/support/wine.sh
source "$root/tests/win/support/wine.sh"

version=$(sed -n 's/^project(Tovalen VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
setup="$build/Tovalen-$version-setup.exe"
stage="$build/package/Tovalen"
[[ -f "$setup" && -d "$stage" ]] || { echo "installer.sh: no package in $build" >&2; exit 1; }
trap stop_prefix EXIT
fresh_prefix "$build/wine-installer"

# The installers of the upgrade case (below), made while the other cases run: an earlier
# version whose 03-pinwheel.txt and 05-crossfire.txt differed from this one's and which had no
# 02-two-walls.txt and no 04-guard-duty.txt, and this version's installer with the list of
# shipped levels that earlier version's levels are in.
earlier="$build/wine-installer/earlier"
mkdir -p "$earlier"
cp -R "$stage" "$earlier/Tovalen"
printf '8' | dd of="$earlier/Tovalen/Levels/03-pinwheel.txt" bs=1 seek=4000 conv=notrunc status=none
printf '\r\n' >>"$earlier/Tovalen/Levels/05-crossfire.txt"
rm "$earlier/Tovalen/Levels/02-two-walls.txt" "$earlier/Tovalen/Levels/04-guard-duty.txt"
{
  cat "$root/packaging/windows/shipped-levels.sha256"
  (cd "$earlier/Tovalen" && sha256sum Levels/03-pinwheel.txt Levels/05-crossfire.txt)
} >"$earlier/shipped-levels.sha256"
make_installer="$root/packaging/windows/make-installer"
{
  "$make_installer" "$earlier/Tovalen" "$earlier/shipped-levels.sha256" 0.9 "$earlier/earlier.exe" &&
    "$make_installer" "$stage" "$earlier/shipped-levels.sha256" "$version" "$earlier/upgrade.exe"
} >"$earlier/make.log" 2>&1 &
making=$!

failed=0
fail() {
  echo "installer.sh: $*" >&2
  failed=1
}
# A Windows environment variable's value in the prefix.
windows_variable() {
  wine cmd /c echo "%$1%" | tr -d '\r'
}
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tovalen'
# A value of the uninstall key, or nothing when it is not there.
uninstall_value() {
  wine reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *$1 *REG_[A-Z]* *//p"
}

# The installer runs to its end before wine returns.
wine "$setup" /S
windows_folder="$(windows_variable LOCALAPPDATA)\\Programs\\Tovalen"
folder=$(winepath -u "$windows_folder")
folder=${folder%/}

# The install holds the packaged files, byte for byte, and the uninstaller beside them.
diff -r -x Uninstall.exe "$stage" "$folder" >&2 ||
  fail "the installed files differ from the package"
[[ -f "$folder/Uninstall.exe" ]] || fail "no Uninstall.exe in $folder"
[[ $(uninstall_value DisplayName) == Tovalen ]] || fail "no Apps & features entry named Tovalen"
[[ $(uninstall_value DisplayVersion) == "$version" ]] || fail "the entry's version is not $version"
[[ $(uninstall_value UninstallString) == "\"$windows_folder\\Uninstall.exe\"" ]] ||
  fail "the entry's UninstallString is '$(uninstall_value UninstallString)'"
[[ $(uninstall_value InstallLocation) == "$windows_folder" ]] ||
  fail "the entry's InstallLocation is wrong"

start_menu="$(windows_variable APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs"
shortcut="$(winepath -u "$start_menu")/Tovalen.lnk"
if [[ -f "$stage/Tovalen.exe" ]]; then
  [[ -f "$shortcut" ]] || fail "no Start-menu shortcut at $shortcut"
  # The shortcut's working folder is stored as a counted UTF-16 string: the install folder's
  # own, exactly (Wine counts the terminating NUL too, Windows does not).
  stored=$(od -An -tx1 -v "$shortcut" | tr -d ' \n')
  text=$(printf '%s' "$windows_folder" | iconv -t UTF-16LE | od -An -tx1 -v | tr -d ' \n')
  found=0
  for count in "${#windows_folder}" "$((${#windows_folder} + 1))"; do
    count=$(printf '%04x' "$count")
    [[ $stored == *"${count:2:2}${count:0:2}$text"* ]] && found=1
  done
  [[ $found -eq 1 ]] || fail "the shortcut's working folder is not $windows_folder"
  # shellcheck source=tests/win/support/start-game.sh
  source "$root/tests/win/support/start-game.sh"
  start_game_from_shortcut "$root" "$build" "$shortcut" ||
    fail "the installed game did not show the field"
fi

# Uninstalls with Uninstall.exe /S and waits until it has ended. The uninstaller hands over to
# a copy of itself and returns at once; the copy removes Uninstall.exe as its last file.
uninstall() {
  wine "$folder/Uninstall.exe" /S
  local deadline=$((SECONDS + 120))
  while [[ -e "$folder/Uninstall.exe" ]] && ((SECONDS < deadline)); do sleep 0.2; done
  [[ ! -e "$folder/Uninstall.exe" ]] || fail "the uninstaller did not end within 120 s"
}

# What Levels must hold, by name: the file whose bytes each level must have.
declare -A want=()
# expect_levels WHEN: Levels holds exactly the names in want, each with its bytes.
expect_levels() {
  local name names found
  names=$(printf '%s\n' "${!want[@]}" | sort)
  found=$(find "$folder/Levels" -mindepth 1 -maxdepth 1 -printf '%f\n' 2>/dev/null | sort)
  [[ $found == "$names" ]] ||
    fail "$1, Levels holds: $(paste -sd '|' <<<"$found"), not: $(paste -sd '|' <<<"$names")"
  for name in "${!want[@]}"; do
    if [[ -f "$folder/Levels/$name" ]] && ! cmp -s "${want[$name]}" "$folder/Levels/$name"; then
      fail "$1, $name holds $(bytes "$folder/Levels/$name"), not $(bytes "${want[$name]}")"
    fi
  done
}
# bytes FILE: its size and the start of its SHA-256, to tell versions apart in a message.
bytes() {
  printf '%s bytes, SHA-256 %s...' "$(wc -c <"$1")" "$(sha256sum <"$1" | cut -c 1-16)"
}
# expect_installed WHEN FILES VERSION: the install holds the packaged files FILES (a stage),
# the levels as in want, the uninstaller, and the Apps & features entry of VERSION.
expect_installed() {
  local when=$1 files=$2 entry_version=$3
  diff -r -x Uninstall.exe -x Levels "$files" "$folder" >&2 ||
    fail "$when, the installed files differ from the package"
  expect_levels "$when"
  [[ -f "$folder/Uninstall.exe" ]] || fail "$when, no Uninstall.exe"
  [[ $(uninstall_value DisplayVersion) == "$entry_version" ]] ||
    fail "$when, the Apps & features entry's version is '$(uninstall_value DisplayVersion)'"
}
# expect_removed WHEN: only the levels in want are left, in Levels, and no entry or shortcut.
expect_removed() {
  local remaining
  remaining=$(cd "$folder" && find . -mindepth 1 ! -path './Levels' ! -path './Levels/*' | sort)
  [[ -z $remaining ]] || fail "$1, the install folder still holds: $(paste -sd '|' <<<"$remaining")"
  expect_levels "$1"
  [[ -z $(uninstall_value DisplayName) ]] || fail "$1, the Apps & features entry is still there"
  [[ ! -e "$shortcut" ]] || fail "$1, the Start-menu shortcut is still there"
}
# ship NAME...: want holds the staged bytes for each NAME.
ship() {
  local name
  for name; do want[$name]="$stage/Levels/$name"; done
}
# keep NAME...: want holds each NAME's bytes as they are now, copied aside.
keep() {
  local name
  mkdir -p "$kept"
  for name; do
    cp "$folder/Levels/$name" "$kept/$name"
    want[$name]="$kept/$name"
  done
}

# The player's own files in Levels: a level saved under a new name, shipped levels changed in
# one byte (the size kept), saved longer and saved shorter, and one saved again just as it was
# shipped. The changed ones and the new one stay after the uninstall, as they were; the rest
# goes. Installing again, silently, onto what was kept, and then once more over the installed
# game, writes the shipped levels the player did not change and leaves the others as they are;
# so does each uninstall after.
kept="$build/wine-installer/kept"
# One server again for the rest of the test, rather than one started anew for each program:
# the game's start ended the first one, and the one it started ends by itself.
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
wineserver -p
printf 'saved\r\n' >"$folder/Levels/my level.txt"
printf '7' | dd of="$folder/Levels/02-two-walls.txt" bs=1 seek=5000 conv=notrunc status=none
printf '1\r\n' >>"$folder/Levels/04-guard-duty.txt"
truncate -s 6000 "$folder/Levels/06-fortress.txt"
cp "$folder/Levels/05-crossfire.txt" "$build/wine-installer/resaved.txt"
rm "$folder/Levels/05-crossfire.txt"
cp "$build/wine-installer/resaved.txt" "$folder/Levels/05-crossfire.txt"
changed=(02-two-walls.txt 04-guard-duty.txt 06-fortress.txt)
for name in "${changed[@]}"; do
  cmp -s "$stage/Levels/$name" "$folder/Levels/$name" && fail "$name was not changed"
done
want=()
keep "my level.txt" "${changed[@]}"
uninstall
expect_removed "after the uninstall"
wine "$setup" /S
ship 01-first-shot.txt 03-pinwheel.txt 05-crossfire.txt
expect_installed "after installing again" "$stage" "$version"
wine "$setup" /S
expect_installed "after installing over the installed game" "$stage" "$version"
unset 'want[01-first-shot.txt]' 'want[03-pinwheel.txt]' 'want[05-crossfire.txt]'
uninstall
expect_removed "after the second uninstall"

# An upgrade, from the earlier version made above. The player changed
# 05-crossfire.txt (as the earlier version shipped it) and 06-fortress.txt (the same in both
# versions), and saved a level of their own as 04-guard-duty.txt. The upgrade writes
# 03-pinwheel.txt anew, since its bytes were still those of the earlier version, adds
# 02-two-walls.txt, and keeps the player's three.
rm -rf "$folder" "$kept"
if ! wait "$making"; then
  fail "the earlier version's installer and the upgrade could not be made: $(cat "$earlier/make.log")"
  exit 1
fi
wine "$earlier/earlier.exe" /S
want=()
for name in 01-first-shot.txt 03-pinwheel.txt 05-crossfire.txt 06-fortress.txt; do
  want[$name]="$earlier/Tovalen/Levels/$name"
done
expect_installed "after installing the earlier version" "$earlier/Tovalen" 0.9
printf '9' | dd of="$folder/Levels/05-crossfire.txt" bs=1 seek=3000 conv=notrunc status=none
printf '1\r\n' >>"$folder/Levels/06-fortress.txt"
printf 'mine\r\n' >"$folder/Levels/04-guard-duty.txt"
keep 04-guard-duty.txt 05-crossfire.txt 06-fortress.txt
wine "$earlier/upgrade.exe" /S
ship 01-first-shot.txt 02-two-walls.txt 03-pinwheel.txt
expect_installed "after the upgrade" "$stage" "$version"
unset 'want[01-first-shot.txt]' 'want[02-two-walls.txt]' 'want[03-pinwheel.txt]'
uninstall
expect_removed "after uninstalling the upgrade"
exit "$failed"
