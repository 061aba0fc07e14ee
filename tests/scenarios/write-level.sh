# A helper for scenario setups and checks: writes level files the way the game saves them.
# shellcheck shell=bash
#
# write_level FILE SHIP_X SHIP_Y SHIP_GUN SHIP_LIVES SHIP_DIR FINISH_X FINISH_Y [SLOT...]
# writes the 3,757 CR LF lines of a level: the seven ship and finish values in file order,
# then one SLOT per slot from slot 1 on, each the five words "X Y GUN DIR ALIVE"; the slots
# not given are all zero.
write_level() {
  local file=$1
  shift
  local head=("${@:1:7}")
  shift 7
  {
    printf '%s\r\n' "${head[@]}"
    local filled=0 slot
    for slot in "$@"; do
      # shellcheck disable=SC2086  # the slot's five words become five lines
      printf '%s\r\n' $slot
      filled=$((filled + 1))
    done
    for ((; filled < 750; filled++)); do printf '0\r\n0\r\n0\r\n0\r\n0\r\n'; done
  } >"$file"
}
