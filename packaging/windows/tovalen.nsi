; The per-user installer of the Windows game, made by packaging/windows/make-installer, which
; defines VERSION, VIVERSION (four numbers), STAGE (the folder of the files to install), LISTS
; (the folder of install.nsh and uninstall.nsh, which list those files, written by the same
; script), ESTIMATED_SIZE_KB, OUTFILE, and ICON when the project has one.
;
; install.nsh writes each file into its folder, except the shipped levels: a level is written
; only where LevelState finds no file of its name, or a file whose SHA-256 is that of a version
; of the level shipped before (or now), so a level the player changed and saved over stays, on
; a reinstall and an upgrade alike. uninstall.nsh deletes each installed file by name, except
; the shipped levels: each of those goes through RemoveIfAsInstalled, so that a level the
; player changed and saved over stays.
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

!include LogicLib.nsh

; Pops a path; pushes "missing" when no file or folder of that name is there, the SHA-256 of
; the file's bytes (64 lower-case hex digits) when it can be read whole, and "" when it cannot
; (a folder, a file that cannot be opened or read, or no SHA-256 from Windows' cryptography).
; The hash comes from Windows' own CryptoAPI (the AES provider, which has SHA-256), reading the
; file in blocks of 64 KiB.
Function LevelState
  Exch $R0
  Push $R1
  Push $R2
  Push $R3
  Push $R4
  Push $R5
  Push $R6
  Push $R7
  Push $R8
  Push $R9
  StrCpy $R9 ""
  IfFileExists "$R0" 0 missing
  ClearErrors
  FileOpen $R1 "$R0" r
  IfErrors done
  ; PROV_RSA_AES with CRYPT_VERIFYCONTEXT: no key container is needed to hash.
  System::Call 'advapi32::CryptAcquireContextW(*p .R2, p 0, p 0, i 24, i 0xF0000000) i .R3'
  IntCmp $R3 0 close_file
  ; CALG_SHA_256.
  System::Call 'advapi32::CryptCreateHash(p R2, i 0x800C, p 0, i 0, *p .R4) i .R3'
  IntCmp $R3 0 release_context
  System::Alloc 65536
  Pop $R5
  StrCmp $R5 0 destroy_hash
  read:
    System::Call 'kernel32::ReadFile(p R1, p R5, i 65536, *i .R6, p 0) i .R3'
    IntCmp $R3 0 free
    IntCmp $R6 0 finish
    System::Call 'advapi32::CryptHashData(p R4, p R5, i R6, i 0) i .R3'
    IntCmp $R3 0 free
    Goto read
  finish:
    ; HP_HASHVAL: the 32 bytes of the hash.
    System::Call 'advapi32::CryptGetHashParam(p R4, i 2, p R5, *i 32, i 0) i .R3'
    IntCmp $R3 0 free
    StrCpy $R6 0
    StrCpy $R8 ""
    hex:
      IntPtrOp $R7 $R5 + $R6
      System::Call '*$R7(&i1 .R3)'
      IntOp $R3 $R3 & 0xFF
      IntFmt $R3 "%02x" $R3
      StrCpy $R8 "$R8$R3"
      IntOp $R6 $R6 + 1
      IntCmp $R6 32 0 hex
    StrCpy $R9 $R8
  free:
    System::Free $R5
  destroy_hash:
    System::Call 'advapi32::CryptDestroyHash(p R4)'
  release_context:
    System::Call 'advapi32::CryptReleaseContext(p R2, i 0)'
  close_file:
    FileClose $R1
    Goto done
  missing:
    StrCpy $R9 missing
  done:
  StrCpy $R0 $R9
  Pop $R9
  Pop $R8
  Pop $R7
  Pop $R6
  Pop $R5
  Pop $R4
  Pop $R3
  Pop $R2
  Pop $R1
  Exch $R0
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
