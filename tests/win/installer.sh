#!/usr/bin/env bash
# The per-user installer under Wine: a silent install (/S) puts exactly the packaged files
# into %LOCALAPPDATA%\Programs\Tovalen, with an uninstaller and an Apps & features entry for
# this user; the silent uninstaller removes all of that and keeps a level the player saved in
# Levels, and each shipped level the player changed, byte for byte as changed. With the game in
# the package, the Start-menu shortcut's working folder is the install folder, and the game
# started from it shows the field.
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

# The player's own files in Levels: a level saved under a new name, shipped levels changed in
# one byte (the size kept) and saved longer, and one saved again just as it was shipped. The
# changed ones and the new one stay after the uninstall, as they were; the rest goes.
kept="$build/wine-installer/kept"
mkdir -p "$kept"
printf 'saved\r\n' >"$folder/Levels/my level.txt"
printf '7' | dd of="$folder/Levels/02-two-walls.txt" bs=1 seek=5000 conv=notrunc status=none
printf '1\r\n' >>"$folder/Levels/04-guard-duty.txt"
cp "$folder/Levels/05-crossfire.txt" "$kept/resaved.txt"
rm "$folder/Levels/05-crossfire.txt"
cp "$kept/resaved.txt" "$folder/Levels/05-crossfire.txt"
changed=("my level.txt" 02-two-walls.txt 04-guard-duty.txt)
for name in "${changed[@]:1}"; do
  cmp -s "$stage/Levels/$name" "$folder/Levels/$name" && fail "$name was not changed"
done
for name in "${changed[@]}"; do
  cp "$folder/Levels/$name" "$kept/$name"
done
expected=$({ printf './Levels\n'; printf './Levels/%s\n' "${changed[@]}"; } | sort)
wine "$folder/Uninstall.exe" /S
# The uninstaller hands over to a copy of itself and returns at once; the copy removes
# Uninstall.exe as its last file.
deadline=$((SECONDS + 120))
while [[ -e "$folder/Uninstall.exe" ]] && ((SECONDS < deadline)); do sleep 0.2; done
remaining=$(cd "$folder" && find . -mindepth 1 | sort)
[[ $remaining == "$expected" ]] ||
  fail "after the uninstall the install folder holds:
$remaining"
for name in "${changed[@]}"; do
  cmp "$kept/$name" "$folder/Levels/$name" ||
    fail "the player's $name is not kept as they left it"
done
[[ -z $(uninstall_value DisplayName) ]] || fail "the Apps & features entry is still there"
[[ ! -e "$shortcut" ]] || fail "the Start-menu shortcut is still there"
exit "$failed"
