; The per-user installer of the Windows game, built by scripts/win package, which defines
; VERSION, VIVERSION (four numbers), STAGE (the folder of the files to install), LISTS (the
; folder of install.nsh and uninstall.nsh, which list those files, written by the same script),
; ESTIMATED_SIZE_KB, OUTFILE, and ICON when the project has one.
;
; uninstall.nsh deletes each installed file by name, except the shipped levels: each of those
; goes through RemoveIfAsInstalled, so that a level the player changed and saved over stays.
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

; Removes the installed file PATH only while it holds exactly the bytes of SOURCE, the staged
; file it was installed from. The uninstaller carries its own copy of SOURCE (written into it
; when the installer writes the uninstaller) and compares the two byte for byte, so a change
; of any one byte keeps the file. A PATH that is gone or cannot be read is left alone.
!macro RemoveIfAsInstalled PATH SOURCE
  InitPluginsDir
  File "/oname=$PLUGINSDIR\installed" "${SOURCE}"
  Push "${PATH}"
  Call un.RemoveIfSameAsInstalled
!macroend

; Pops a path; deletes that file when its bytes are those of $PLUGINSDIR\installed.
Function un.RemoveIfSameAsInstalled
  Exch $R0
  Push $R1
  Push $R2
  Push $R3
  Push $R4
  Push $R5
  StrCpy $R5 different
  ClearErrors
  FileOpen $R1 "$PLUGINSDIR\installed" r
  IfErrors done
  FileOpen $R2 "$R0" r
  IfErrors close_installed
  ; Files of different sizes differ; files of one size are read side by side to the end.
  FileSeek $R1 0 END $R3
  FileSeek $R2 0 END $R4
  IntCmp $R3 $R4 0 close close
  FileSeek $R1 0 SET
  FileSeek $R2 0 SET
  compare:
    ClearErrors
    FileReadByte $R1 $R3
    IfErrors same
    FileReadByte $R2 $R4
    IfErrors close
    IntCmp $R3 $R4 compare close close
  same:
    StrCpy $R5 same
  close:
    FileClose $R2
  close_installed:
    FileClose $R1
  done:
  StrCmp $R5 same 0 +2
    Delete "$R0"
  Delete "$PLUGINSDIR\installed"
  Pop $R5
  Pop $R4
  Pop $R3
  Pop $R2
  Pop $R1
  Pop $R0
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

; Removes exactly what was installed, and of the shipped levels only those still as they were
; installed. Folders go only when empty, so levels the player saved or changed in Levels stay,
; and with them the Levels folder and the install folder.
Section "Uninstall"
  !include "${LISTS}/uninstall.nsh"
  Delete "$SMPROGRAMS\Tovalen.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd
