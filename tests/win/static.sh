#!/usr/bin/env bash
# Every Windows program the packages ship, and the installer, imports only Windows' own DLLs:
# the C++ runtime, libgcc and winpthread are linked in, so nothing else needs to be present.
#
# usage: static.sh BUILD_WIN SOURCE_ROOT
set -euo pipefail
build=$1

# DLLs every Windows 10 and 11 has in System32 (msvcrt.dll is Windows' own C runtime).
system_dlls='^(kernel32|user32|gdi32|shell32|comdlg32|comctl32|advapi32|msvcrt|ole32|oleaut32|shlwapi|uxtheme|version|msimg32|imm32|dwmapi|shcore|winmm)\.dll$'

failed=0
checked=0
while read -r binary; do
  checked=$((checked + 1))
  while read -r dll; do
    if ! grep -Eiq "$system_dlls" <<<"$dll"; then
      echo "static.sh: $(basename "$binary") needs $dll, which Windows does not have" >&2
      failed=1
    fi
  done < <(x86_64-w64-mingw32-objdump -p "$binary" | sed -n 's/^[[:space:]]*DLL Name: //p')
done < <(find "$build/package/Tovalen" "$build" -maxdepth 1 -name '*.exe' -type f)
if [[ $checked -lt 3 ]]; then
  echo "static.sh: expected the programs and the installer, found $checked binaries" >&2
  failed=1
fi
exit "$failed"
