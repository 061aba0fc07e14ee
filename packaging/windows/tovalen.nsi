; The per-user installer of the Windows game, built by scripts/win package, which defines
; VERSION, VIVERSION (four numbers), STAGE (the folder of the files to install), LISTS (the
; folder of install.nsh and uninstall.nsh, which list those files, written by the same script),
; ESTIMATED_SIZE_KB, OUTFILE, and ICON when the project has one.
;
; Installed into the player's own %LOCALAPPDATA%\Programs\Tovalen without administrator
; rights: the game reads Images and saves into Levels under its own folder, so the player
; must be able to write there.
; A 64-bit installer, Unicode, for the 64-bit game: it also runs where Windows (or Wine) has no
; 32-bit layer.
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tovalen"

Name "Tovalen"
Caption "Tovalen ${VERSION} Setup"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Tovalen"
ShowInstDetails nevershow
ShowUninstDetails nevershow
!ifdef ICON
  Icon "${ICON}"
  UninstallIcon "${ICON}"
!endif

VIProductVersion "${VIVERSION}"
VIAddVersionKey "ProductName" "Tovalen"
VIAddVersionKey "FileDescription" "Tovalen Setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "MIT License"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
  SetShellVarContext current
FunctionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

Section "Tovalen"
  !include "${LISTS}/install.nsh"
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  ; The shortcut's working folder is the install folder, set by SetOutPath: the game finds
  ; Images and Levels there.
  SetOutPath "$INSTDIR"
  !if /FileExists "${STAGE}/Tovalen.exe"
    CreateShortcut "$SMPROGRAMS\Tovalen.lnk" "$INSTDIR\Tovalen.exe" "" "$INSTDIR\Tovalen.exe" 0
  !endif

  ; The entry in Apps & features, for this user only.
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Tovalen"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Tovalen"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Tovalen.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${ESTIMATED_SIZE_KB}
SectionEnd

; Removes exactly what was installed. Folders go only when empty, so levels the player saved
; in Levels stay, and with them the Levels folder and the install folder.
Section "Uninstall"
  !include "${LISTS}/uninstall.nsh"
  Delete "$SMPROGRAMS\Tovalen.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd
