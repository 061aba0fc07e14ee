# shellcheck shell=bash
# What the Windows tests share. Sourced, never run.
#
# fresh_prefix FOLDER makes FOLDER a new, empty Wine prefix (removing what was there) and
# exports it as WINEPREFIX, with Wine's own messages off and no offer to install Mono or Gecko.
fresh_prefix() {
  export WINEPREFIX=$1 WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES='mscoree,mshtml='
  rm -rf "$WINEPREFIX"
  mkdir -p "$(dirname "$WINEPREFIX")"
  wineboot -i >/dev/null 2>&1 || return 1
  wineserver -w
  # One server for the whole test, rather than one started anew for each program it runs
  # (so "wineserver -w" would wait for ever: wait on what the programs leave instead).
  wineserver -p
}

# stop_prefix ends the server of the prefix fresh_prefix made, and every program still running
# in it; nothing when there is none.
stop_prefix() {
  [[ -n ${WINEPREFIX-} ]] || return 0
  wineserver -k 2>/dev/null || true
}

# windows_path PATH: the absolute Unix path PATH as Windows programs in the prefix see it, on
# the drive Z: that Wine maps to the Unix root. Computed here: winepath would start a program.
windows_path() {
  printf 'Z:%s' "${1//\//\\}"
}

# write_wine_runner EXE RUNNER writes RUNNER, a program that runs the Windows console program
# EXE under Wine on its one argument, a file, in the working folder it is started in. RUNNER
# prints what EXE printed with Windows' line ends (CR LF) made LF and the working folder's
# Windows path (Z:\..., also as a transcript quotes it, each backslash doubled) given as the
# Unix one, so the scenario's normalisation finds it; every other byte is EXE's own, the
# separators after the folder included. Its exit status is EXE's.
write_wine_runner() {
  local exe=$1 runner=$2
  cat >"$runner" <<RUNNER
#!/usr/bin/env bash
set -uo pipefail
out=\$(mktemp) err=\$(mktemp)
trap 'rm -f "\$out" "\$err"' EXIT
status=0
script=\$(realpath "\$1")
wine $(printf '%q' "$exe") "Z:\${script//\\//\\\\}" >"\$out" 2>"\$err" || status=\$?
folder="Z:\${PWD//\\//\\\\}"
quoted=\${folder//\\\\/\\\\\\\\}
for stream in "\$out" "\$err"; do
  content=\$(sed 's/\r\$//' "\$stream" && printf x)
  content=\${content%x}
  content=\${content//"\$quoted"/\$PWD}
  printf '%s' "\${content//"\$folder"/\$PWD}" >"\$stream"
done
cat "\$out"
cat "\$err" >&2
exit "\$status"
RUNNER
  chmod +x "$runner"
}
